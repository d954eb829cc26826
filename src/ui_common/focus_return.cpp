#include "ui_common/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace m2::ui {

namespace {

bool IsDialogWindow(const QObject* object) {
  if (!object->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(object);
  return widget->isWindow() &&
         (widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Sheet);
}

class FocusReturn final : public QObject {
 public:
  explicit FocusReturn(QApplication& app) : QObject(&app) { app.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool shownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (!shownOrHidden || !IsDialogWindow(watched)) return false;
    auto* dialog = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show) {
      QWidget* active = QApplication::activeWindow();
      m_origins.insert(dialog, active && active != dialog ? active : ParentWindow(dialog));
    } else {
      QPointer<QWidget> origin = m_origins.take(dialog);
      // After the hide has run its course: a dialog closing the one behind it in the same
      // turn (a message box, then its question) counts once, with the last origin shown.
      QMetaObject::invokeMethod(
          this, [this, origin] { GiveBack(origin); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  static QWidget* ParentWindow(const QWidget* widget) {
    return widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
  }

  void GiveBack(QWidget* origin) const {
    QWidget* target = QApplication::activeModalWidget();
    for (QWidget* w = origin; !target && w; w = m_origins.value(w, ParentWindow(w)))
      if (w->isVisible()) target = w;
    if (!target) return;
    QWidget* active = QApplication::activeWindow();
    if (active == target) return;
    // A window the user went to keeps the keyboard, unless a modal dialog blocks it.
    if (active && active->isVisible() && QApplication::activeModalWidget() != target) return;
    target->activateWindow();
  }

  QHash<QWidget*, QPointer<QWidget>> m_origins;
};

}  // namespace

void InstallFocusReturn(QApplication& app) { new FocusReturn(app); }

}  // namespace m2::ui
