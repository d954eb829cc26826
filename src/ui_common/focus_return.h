#pragma once
// When a dialog or message box closes, the keyboard goes back to the window it came from.
// Window managers usually do that themselves, but not always: after a message box shown
// from a dialog that closes right behind it, openbox left no window active, and a user
// without a mouse was stuck. So the program asks for it: once a dialog has closed and no
// window of ours is active, the modal dialog still open, else the window the closed one was
// opened from (or the nearest of its origins still shown), is activated. A window the user
// has moved to meanwhile keeps the keyboard.
class QApplication;

namespace m2::ui {

void InstallFocusReturn(QApplication& app);

}  // namespace m2::ui
