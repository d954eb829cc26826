#pragma once
// What a screen reader would miss in a window, read through QAccessible as the platform's
// bridge reads it: a focusable field, list or spin box without a name; a list row read out
// with tab characters; a static label right before a control in the tab order that is not
// tied to it; a control lying in a group box's frame without being inside the group.
#include <QStringList>

class QWidget;

namespace m2::test {

// One line per fault, naming the window and the control; empty when there is none.
QStringList AccessibilityFaults(QWidget* window);

}  // namespace m2::test
