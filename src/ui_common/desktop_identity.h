#pragma once
// How a program names itself to the desktop, so that a dock or task switcher pairs its
// windows with its desktop entry: on Wayland the window's app_id is the entry's name
// (without ".desktop"); on X11 the window's WM_CLASS class is the program's name, which the
// entry gives as StartupWMClass.
namespace m2::ui {

struct DesktopIdentity {
  const char* programName;  // WM_CLASS class, the entry's StartupWMClass
  const char* entryName;    // the desktop entry, without ".desktop"
};

inline constexpr DesktopIdentity kSetupIdentity{"M2Setup", "org.m2klx.M2Setup"};
inline constexpr DesktopIdentity kUpdateIdentity{"M2Update", "org.m2klx.M2Update"};

// Before the first window is made.
void SetDesktopIdentity(const DesktopIdentity& identity);

}  // namespace m2::ui
