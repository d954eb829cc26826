/*
 * Converts each progress display to Qt strings and posts the copy as a queued call to the
 * receiver's thread. A start failure is only stored under the mutex, and it travels with the close
 * that is posted later.
 */
#include "update_ui/posted_progress_view.h"

#include <QMetaObject>

#include "ui_common/string_resource.h"

namespace m2::update_ui {

PostedProgressView::PostedProgressView(QObject* receiver, ShowFn show, CloseFn close)
    : m_receiver(receiver), m_show(std::move(show)), m_close(std::move(close)) {}

void PostedProgressView::render(const ProgressDisplay& d) {
  ShownProgress shown{ui::Qs(d.message), ui::Qs(d.percentText), ui::Qs(d.buttonText),
                      d.percent, ui::Qs(d.detail)};
  // The call is queued, so the show runs later on the receiver's thread from the copy captured
  // here, not from the caller's display.
  QMetaObject::invokeMethod(
      m_receiver, [this, shown = std::move(shown)] { m_show(shown); }, Qt::QueuedConnection);
}

void PostedProgressView::showStartFailure(std::string_view text, std::string_view detail) {
  std::lock_guard lock(m_mutex);
  m_startFailure = ui::Qs(text);
  m_startDetail = ui::Qs(detail);
}

void PostedProgressView::closeDialog() {
  QString failure, detail;
  {
    std::lock_guard lock(m_mutex);
    failure = m_startFailure;
    detail = m_startDetail;
  }
  QMetaObject::invokeMethod(
      m_receiver, [this, failure, detail] { m_close(failure, detail); }, Qt::QueuedConnection);
}

}  // namespace m2::update_ui
