/*
 * Answers modal dialogs in tests from an application-wide event filter. Each Show of a modal
 * top-level dialog is recorded with its name, title and text, then answered on the next turn of
 * the event loop unless its name is to be left open. The answer first runs a matching onShown
 * action, then takes the head of the expected queue if the name matches, clicking OK or a button
 * found by id; otherwise the dialog is rejected and reported. Expectations are used in order,
 * actions by name, each only once.
 */
#include "ui_support/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ui_common/template_layout.h"

namespace m2::test {

ModalAnswerer::ModalAnswerer() { qApp->installEventFilter(this); }

ModalAnswerer::~ModalAnswerer() { qApp->removeEventFilter(this); }

void ModalAnswerer::expect(const QString& name, int buttonId) { m_expected.append({name, buttonId}); }

void ModalAnswerer::onShown(const QString& name, std::function<void(QDialog*)> action) {
  m_actions.append({name, std::move(action)});
}

QStringList ModalAnswerer::seenNames() const {
  QStringList names;
  for (const Seen& s : m_seen) names << s.name;
  return names;
}

// Always returns false, so the dialog still gets its Show event; the filter only watches.
bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow() || !dialog->isModal()) return false;
  // A message box gives its main text; any other dialog gives every non-empty label, joined by
  // newlines in findChildren order.
  Seen seen{dialog->objectName(), dialog->windowTitle(), {}};
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    seen.text = box->text();
  } else {
    QStringList lines;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
      if (!label->text().isEmpty()) lines << label->text();
    seen.text = lines.join('\n');
  }
  m_seen.append(seen);
  if (m_leftOpen.contains(seen.name)) return false;
  // Answer from the dialog's own event loop, once it runs.
  QTimer::singleShot(0, this, [this, guard = QPointer<QDialog>(dialog)] {
    if (guard) answer(guard);
  });
  return false;
}

void ModalAnswerer::answer(QDialog* dialog) {
  const QString name = dialog->objectName();
  bool acted = false;
  for (int i = 0; i < m_actions.size(); ++i) {
    if (m_actions[i].first != name) continue;
    auto action = m_actions.takeAt(i).second;
    action(dialog);
    // An action that closed the dialog itself is the whole answer; the expected queue is left as
    // it was.
    if (!dialog->isVisible()) return;
    acted = true;
    break;
  }
  // Only the head of the queue is compared, so an expectation for a later dialog does not match
  // this one.
  if (!m_expected.isEmpty() && m_expected.first().name == name) {
    const int id = m_expected.takeFirst().buttonId;
    // Id 0 on a message box means its OK button; any other id is looked up as a control.
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && id == 0) {
      box->button(QMessageBox::Ok)->click();
      return;
    }
    if (auto* button = ui::FindControl<QAbstractButton>(dialog, id)) {
      button->click();
      return;
    }
  }
  // Nobody expected it: the test fails now, naming it, instead of waiting on it.
  if (acted) {
    // Handled by an action but left open: it is rejected without a report.
    dialog->reject();
    return;
  }
  const QString what =
      QStringLiteral("unexpected dialog \"%1\" (%2)").arg(dialog->windowTitle(), name);
  // A report callback, when set, takes the place of the test failure, so a test can check the text
  // itself.
  if (m_report)
    m_report(what);
  else
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
  dialog->reject();
  // Shown while an exchange waits, its close is refused like the close box's: hidden, its
  // event loop ends all the same.
  if (dialog->isVisible()) dialog->hide();
}

}  // namespace m2::test
