#include "ui_common/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace m2::ui {

InputBlocker::InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }

InputBlocker::~InputBlocker() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Claiming the key keeps the shortcut map from firing; the key press is dropped next.
      event->accept();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    case QEvent::Close:
      // The window manager's close box reaches the widget as a spontaneous close. A dialog
      // the program closes (done(), reject()) sends one to its window handle too, where it
      // must pass, or the dialog stays open until the exchange ends.
      if (!event->spontaneous() || !watched->isWidgetType()) return false;
      event->ignore();
      return true;
    default:
      return false;
  }
}

}  // namespace m2::ui
