/*
 * Lists the detected serial devices next to a path field. Choosing a row copies its path into the
 * field, and typing in the field clears the row. OK, or activating a row, runs accept. accept
 * first checks the field through checkedTarget and then makes the COM link with MakeComLink. The
 * dialog closes only when the link was made or replaced; otherwise it explains why and stays open.
 */
#include "ui_common/device_chooser_dialog.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstring>

#include "serial/com_naming.h"
#include "ui_common/message_box.h"
#include "ui_common/string_resource.h"
#include "ui_common/template_layout.h"

namespace m2::ui {

// The devices are kept after the list is built, so that checkedTarget can look a typed name up
// among them.
DeviceChooserDialog::DeviceChooserDialog(int portNumber, std::vector<SerialDevice> devices,
                                         QWidget* parent)
    : QDialog(parent), m_portNumber(portNumber), m_devices(std::move(devices)) {
  setObjectName(QStringLiteral("DeviceChooserDialog"));
  setWindowTitle(QStringLiteral("ﾃﾞﾊﾞｲｽの選択"));
  setWindowFlags(kDialogWindowFlags);
  TemplateLayout layout(this);
  layout.setTemplateSize(280, 130);
  const QString com = QStringLiteral("COM%1").arg(portNumber);
  // The prompt depends on whether any device was found; with none, only the path field is useful.
  layout.addLabel(m_devices.empty()
                      ? QStringLiteral("ｼﾘｱﾙﾃﾞﾊﾞｲｽが見つかりません。ﾊﾟｽを入力してください")
                      : QStringLiteral("%1 で開くﾃﾞﾊﾞｲｽを選ぶか、ﾊﾟｽを入力してください").arg(com),
                  {7, 7, 266, 8});
  m_list = layout.place(new QTreeWidget, {7, 18, 266, 62}, kDeviceList);
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels(
      {QStringLiteral("ﾒｰｶｰ"), QStringLiteral("製品"), QStringLiteral("ﾃﾞﾊﾞｲｽ")});
  // Built-in ports show fixed texts instead of maker and product. Column 2 holds the path that a
  // selected row copies into the field.
  for (const SerialDevice& d : m_devices) {
    const bool builtIn = d.kind == SerialKind::BuiltIn;
    auto* row = new QTreeWidgetItem(
        m_list, {Qs(builtIn ? std::string("(内蔵)") : d.maker),
                 Qs(builtIn ? std::string("ｼﾘｱﾙﾎﾟｰﾄ") : d.product), Qs(d.path)});
    row->setToolTip(2, Qs(d.node));
  }
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* pathLabel = layout.addLabel(QStringLiteral("ﾊﾟｽ(&P):"), {7, 88, 36, 8});
  m_path = layout.addEdit({45, 86, 228, 12}, kPathEdit);
  pathLabel->setBuddy(m_path);
  m_problem = layout.addLabel(QString(), {45, 100, 228, 8}, kPathProblem);
  m_ok = layout.addButton(QStringLiteral("OK"), {167, 110, 50, 14}, kOkButton);
  auto* cancel = layout.addButton(QStringLiteral("ｷｬﾝｾﾙ"), {223, 110, 50, 14}, kCancelButton);
  m_ok->setDefault(true);
  // OK starts disabled. Selecting the first row at the end of the constructor fills the field, and
  // textChanged then enables it.
  m_ok->setEnabled(false);
  connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current) m_path->setText(current->text(2));
  });
  // textChanged fires for row fills as well as for typing, so any change clears a shown problem
  // and re-evaluates OK.
  connect(m_path, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_ok->setEnabled(!text.trimmed().isEmpty());
    m_problem->clear();
  });
  // A typed path is no longer the chosen row.
  connect(m_path, &QLineEdit::textEdited, this, [this] { m_list->setCurrentItem(nullptr); });
  m_list->installEventFilter(this);
  // Enter or a double-click on a row takes the same route as OK.
  connect(m_list, &QTreeWidget::itemActivated, this, &DeviceChooserDialog::accept);
  connect(m_ok, &QPushButton::clicked, this, &DeviceChooserDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &DeviceChooserDialog::reject);
  if (!m_devices.empty()) {
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
  } else {
    m_path->setFocus();
  }
}

bool DeviceChooserDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // These characters begin an absolute or relative path. The key is consumed, so the list does
    // not use it for its own keyboard search, and the field is started with it.
    if (text == QStringLiteral("/") || text == QStringLiteral(".")) {
      m_list->setCurrentItem(nullptr);
      m_path->setText(text);
      m_path->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::string DeviceChooserDialog::checkedTarget() {
  // The trimmed text is turned into the local filename encoding, so the path compares and opens as
  // the filesystem sees it.
  const std::string typed = QFile::encodeName(m_path->text().trimmed()).toStdString();
  // A detected device may be named as in m2ctl: its by-id or node name.
  const SerialDevice* found = FindSerialDevice(m_devices, typed);
  const std::string target = found ? found->path : typed;
  const OpenFailure problem = CheckLinkTarget(target);
  if (problem.cause == OpenError::None) return target;
  const QString reason = Qs(OpenFailureReason(problem));
  // The reason is elided to the label's width, and the tooltip keeps the full text.
  m_problem->setText(m_problem->fontMetrics().elidedText(reason, Qt::ElideRight, m_problem->width()));
  m_problem->setToolTip(reason);
  // With the field's text selected, the next typing replaces the rejected path.
  m_path->setFocus();
  m_path->selectAll();
  // An empty result tells accept to stay open.
  return {};
}

void DeviceChooserDialog::accept() {
  const std::string target = checkedTarget();
  if (target.empty()) return;
  const LinkOutcome outcome = MakeComLink(m_portNumber, target);
  const QString com = QStringLiteral("COM%1").arg(m_portNumber);
  switch (outcome.result) {
    case LinkResult::Made:
    // Only these two outcomes close the dialog as accepted.
    case LinkResult::Replaced: QDialog::accept(); return;
    case LinkResult::NotALink:
      ShowOkMessage(this, windowTitle(),
                    QStringLiteral("%1 はﾘﾝｸではないので置き換えません").arg(com));
      return;
    case LinkResult::Failed:
      ShowOkMessage(this, windowTitle(), QStringLiteral("%1 のﾘﾝｸを作れません").arg(com),
                    QString::fromLocal8Bit(std::strerror(outcome.error)));
      return;
  }
}

}  // namespace m2::ui
