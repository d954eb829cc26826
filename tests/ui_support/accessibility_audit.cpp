/*
 * Walks a window's focus chain once. Each tab-focusable field is checked for an accessible name
 * read through QAccessible, and each item view's rows for tab characters. Each non-empty label is
 * then paired with the first field or progress bar after it in the chain; a label or button met
 * first ends that search. A last pass compares each group box's geometry with its siblings'. All
 * faults are gathered as text by one local lambda, in chain order, then in group order.
 */
#include "ui_support/accessibility_audit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace m2::test {

namespace {

// Fields are the controls announced by an accessible name rather than by text of their own; labels
// and buttons are not fields, and progress bars are matched to labels separately below.
bool IsField(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

// Empty when Qt gives no accessible interface for the object, which the caller treats the same as
// an unnamed control.
QString Name(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface ? iface->text(QAccessible::Name) : QString();
}

}  // namespace

QStringList AccessibilityFaults(QWidget* window) {
  QStringList faults;
  const auto fault = [&](const QWidget* w, const QString& what) {
    faults << window->objectName() + " " + w->objectName() + " " + w->metaObject()->className() +
                  ": " + what;
  };
  // The focus chain holds every widget of the window, focusable or not, in tab order.
  QList<QWidget*> chain;
  // Follows nextInFocusChain round the ring until it comes back to the window, so the window
  // itself is not in the list.
  for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) chain << w;
  for (qsizetype i = 0; i < chain.size(); ++i) {
    QWidget* w = chain[i];
    if (IsField(w) && (w->focusPolicy() & Qt::TabFocus)) {
      if (Name(w).isEmpty()) fault(w, "no accessible name");
      QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w);
      // The loop runs only for item views; their interface's children are read as rows, and each
      // row whose name holds a tab adds one fault.
      for (int row = 0; qobject_cast<QAbstractItemView*>(w) && row < list->childCount(); ++row)
        if (list->child(row)->text(QAccessible::Name).contains(u'\t')) fault(w, "a row with tabs");
    }
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->text().isEmpty()) continue;
    // The next label or control; a control that shows no text of its own must be its buddy.
    for (qsizetype j = i + 1; j < chain.size(); ++j) {
      QWidget* next = chain[j];
      // A label or button before any control means this label has nothing to be tied to, and no
      // fault is raised.
      if (qobject_cast<QLabel*>(next) || qobject_cast<QAbstractButton*>(next)) break;
      // Other widgets, such as plain containers, are passed over while the search goes on.
      if (!IsField(next) && !qobject_cast<QProgressBar*>(next)) continue;
      if (label->buddy() != next) fault(next, "not tied to the label \"" + label->text() + '"');
      break;
    }
  }
  // Only widgets in the group's own parent are compared; one whose whole rectangle lies inside the
  // group's rectangle is drawn in its frame while belonging elsewhere in the tree.
  for (const QGroupBox* group : window->findChildren<QGroupBox*>())
    for (const QObject* sibling : group->parent()->children())
      if (auto* w = qobject_cast<const QWidget*>(sibling);
          w && w != group && group->geometry().contains(w->geometry()))
        fault(w, "in the frame of \"" + group->title() + "\" but not in the group");
  return faults;
}

}  // namespace m2::test
