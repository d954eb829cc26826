/*
 * A non-modal dialog that shows a TerminalEdit over the feed, and routes the link's terminal
 * output to that feed while it is open. The constructor attaches the edit to the feed and points
 * the link at the feed. Detach undoes both and tells the main dialog. It runs from reject and
 * again from the destructor, and m_attached makes the second call do nothing.
 */
#include "setup_ui/terminal_dialog.h"

#include <QPushButton>

#include "setup_ui/setup_main_dialog.h"
#include "setup_ui/terminal_edit.h"
#include "setup_ui/terminal_feed.h"
#include "ui_common/template_layout.h"

namespace m2::setup {

TerminalDialog::TerminalDialog(SetupMainDialog& main, TerminalFeed& feed)
    : QDialog(&main), m_main(main), m_feed(feed), m_edit(new TerminalEdit(feed)) {
  setObjectName(QStringLiteral("TerminalDialog"));
  setWindowTitle(QStringLiteral("簡易ﾀｰﾐﾅﾙ"));
  // A caption without a system menu: "OK" and Escape are the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);

  ui::TemplateLayout layout(this);
  layout.setTemplateSize(187, 146);
  layout.place(m_edit, {7, 7, 173, 109}, kEditId);
  m_edit->setAccessibleName(windowTitle());  // the window's only caption
  QPushButton* ok = layout.addButton(QStringLiteral("OK"), {68, 125, 50, 14}, kOkId);
  ok->setAutoDefault(false);
  // OK is wired to reject, so OK, Escape and closing all leave through Detach.
  connect(ok, &QPushButton::clicked, this, &TerminalDialog::reject);

  m_feed.attach(m_edit);
  m_main.link().link().setTerminalOutput(&m_feed);
  // Set only once both hooks are in place, so Detach undoes exactly these two and runs
  // TerminalClosed once.
  m_attached = true;
  m_edit->setFocus();
}

TerminalDialog::~TerminalDialog() { Detach(); }

void TerminalDialog::reject() {
  Detach();
  QDialog::reject();  // closes; WA_DeleteOnClose deletes the object
}

void TerminalDialog::Detach() {
  if (!m_attached) return;
  m_attached = false;
  m_main.link().link().setTerminalOutput(nullptr);
  m_feed.detach();
  m_main.TerminalClosed();
}

}  // namespace m2::setup
