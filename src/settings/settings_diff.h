#pragma once
// The settings in which two records differ, one line each in the order of the settings
// file: "KEY: LEFT -> RIGHT", strings as JSON strings in UTF-8.
//
// Between two files every value counts. Between a file and a TA (`m2ctl diff`, `write
// --verify`) only what the TA holds does, as the write commands tell it: not the PC port,
// the partner names, the used marks or end indexes of the lists, nor a setting whose control
// is disabled on either side (its controlling setting shows the difference). An unused list
// entry counts as empty, as it is written.
#include <string>
#include <vector>

#include "settings/settings_data.h"
#include "settings/sheets.h"

namespace m2 {

struct DiffScope {
  bool taOnly = false;
  std::vector<Sheet> sheets;  // empty: all
};

std::vector<std::string> DiffSettings(const SettingsData& left, const SettingsData& right,
                                      const DiffScope& scope = {});

}  // namespace m2
