#pragma once
// M2Setup's string resources, by number.
#include "settings/string_resources.h"
#include "ui_common/string_resource.h"

namespace m2::setup {

// The table and its ids live in the core, which builds the settings file name from it.
namespace str = ::m2::str;

inline QString SetupString(int id) { return ui::Qs(LoadStringResource(id)); }

// The caption of the main window, and the title of every message box.
inline QString AppTitle() { return SetupString(str::kAppTitle); }

// The application icon, also the question icon of the confirmations.
inline constexpr int kAppIcon = 130;

}  // namespace m2::setup
