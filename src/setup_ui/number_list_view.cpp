/*
 * Presents a NumberList as a multi-select list with Add, Delete and Change buttons.
 * NumberListModel makes the decisions: which buttons are enabled and which takes the focus, which
 * row an add or change targets, and what a double click does. The view only carries them out,
 * redrawing each touched row from the model's line text and calling m_changed after every accepted
 * edit. Button states are recomputed from the sorted selection when the selection changes, when
 * the list gains focus and after each edit.
 */
#include "setup_ui/number_list_view.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "setup_ui/number_dialogs.h"

namespace m2::setup {

namespace {
// A line drawn with its tabs; a screen reader reads its columns, separated by a space.
QListWidgetItem* LineItem(const std::string& utf8) {
  auto* item =
      new QListWidgetItem(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  // Tabs become single spaces with empty columns dropped; "A\t\tB\tC" reads as "A B C".
  item->setData(Qt::AccessibleTextRole,
                item->text().split(u'\t', Qt::SkipEmptyParts).join(u' ').simplified());
  return item;
}
}  // namespace

NumberListView::NumberListView(ui::TemplateLayout& layout, NumberList& list, const char* label,
                               std::function<void()> changed)
    : QObject(layout.host()),
      m_label(label),
      m_changed(std::move(changed)),
      m_page(layout.host()),
      m_meter(layout.host()->font()),
      m_model(std::make_unique<NumberListModel>(list, m_meter)) {
  layout.addLabel(QStringLiteral("電話番号ﾘｽﾄ"), {7, 7, 80, 8});
  // The width leaves a 7-unit margin on each side of the page.
  m_list = layout.place(new QListWidget, {7, 17, kPageWidth - 14, 100}, kListId);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setItemDelegate(new TabbedTextDelegate(m_meter, m_list));
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // One item per model line, so a list row and a model index are the same number.
  for (const std::string& line : m_model->lines()) m_list->addItem(LineItem(line));
  m_list->installEventFilter(this);

  m_add = layout.addButton(QStringLiteral("追加(&A)"), {7, 124, 50, 14}, kAddId);
  m_delete = layout.addButton(QStringLiteral("削除(&D)"), {63, 124, 50, 14}, kDeleteId);
  m_change = layout.addButton(QStringLiteral("変更(&M)"), {119, 124, 50, 14}, kChangeId);
  for (QPushButton* b : {m_add, m_delete, m_change}) {
    // All buttons start disabled and not auto-default; SetButtons below enables the ones the model
    // allows for an empty selection.
    b->setEnabled(false);
    b->setAutoDefault(false);
  }
  connect(m_add, &QPushButton::clicked, this, &NumberListView::Add);
  connect(m_delete, &QPushButton::clicked, this, &NumberListView::Delete);
  connect(m_change, &QPushButton::clicked, this, &NumberListView::Change);
  connect(m_list, &QListWidget::itemSelectionChanged, this,
          [this] { SetButtons(m_model->Buttons(Selected())); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, &NumberListView::DoubleClicked);
  SetButtons(m_model->Buttons({}));
}

NumberListView::~NumberListView() = default;

std::vector<int> NumberListView::Selected() const {
  std::vector<int> rows;
  for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // selectedRows follows the order of selection, not of rows; sorting gives the model ascending
  // indexes.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void NumberListView::SetButtons(const NumberButtons& buttons) {
  // Disabling the focused button would move the focus on, possibly into the list.
  m_settingButtons = true;
  const std::pair<QPushButton*, bool> states[] = {
      {m_add, buttons.add}, {m_delete, buttons.del}, {m_change, buttons.change}};
  // Buttons are enabled first so the focus target can take the focus, and disabled only after the
  // focus has moved.
  for (const auto& [button, enabled] : states)
    if (enabled) button->setEnabled(true);
  switch (buttons.focus) {
    case NumberButtons::Focus::Add:
      m_add->setFocus();
      break;
    case NumberButtons::Focus::Delete:
      m_delete->setFocus();
      break;
    case NumberButtons::Focus::Unchanged:
      break;
  }
  for (const auto& [button, enabled] : states)
    if (!enabled) button->setEnabled(false);
  m_settingButtons = false;
}

void NumberListView::ReplaceLine(int index) {
  // takeItem only detaches the item, so it is deleted here; the new item goes into the same row
  // and the row count is unchanged.
  delete m_list->takeItem(index);
  m_list->insertItem(index, LineItem(m_model->lines()[static_cast<std::size_t>(index)]));
}

void NumberListView::Add() {
  const std::vector<int> selection = Selected();
  const std::optional<int> target = m_model->AddTarget(selection);
  // No target from the model for this selection means the button does nothing.
  if (!target) return;
  NumberAddDialog dialog(m_label, *target, m_page);
  // A cancelled dialog, or one the user did not change, leaves the model untouched and m_changed
  // uncalled.
  if (dialog.exec() != QDialog::Accepted || !dialog.changedByUser()) return;
  m_model->Add(*target, dialog.values());
  // The entry fills the existing line at the target, so the line is replaced, not inserted.
  ReplaceLine(*target);
  SetButtons(m_model->Buttons(Selected()));
  m_changed();
}

void NumberListView::Change() {
  const std::optional<int> index = m_model->ChangeTarget(Selected());
  if (!index) return;
  const NumberEntry& e = m_model->entry(*index);
  NumberChangeDialog dialog(m_label, *index, {e.m_strName, e.m_strAddress, e.m_strSubAddress},
                            m_page);
  if (dialog.exec() != QDialog::Accepted || !dialog.changedByUser()) return;
  m_model->Change(*index, dialog.values());
  ReplaceLine(*index);
  SetButtons(m_model->Buttons(Selected()));
  m_changed();
}

void NumberListView::Delete() {
  NumberDeleteConfirmDialog dialog(m_page);
  // The confirmation comes first; the selection is read only after the user agreed.
  if (dialog.exec() != kIdOk) return;
  const std::vector<int> selection = Selected();
  if (!m_model->Delete(selection)) return;
  // Deleted rows are redrawn with the model's new text rather than removed, so the list keeps its
  // row count.
  for (int index : selection) ReplaceLine(index);
  SetButtons(m_model->Buttons(Selected()));
  m_changed();
}

void NumberListView::DoubleClicked() {
  // The model decides from the selection whether a double click adds, changes or does nothing.
  switch (m_model->DoubleClick(Selected())) {
    case NumberAction::Add:
      Add();
      break;
    case NumberAction::Change:
      Change();
      break;
    case NumberAction::None:
      break;
  }
}

bool NumberListView::eventFilter(QObject* watched, QEvent* event) {
  // Focus reaching the list refreshes the buttons, except while SetButtons itself is moving the
  // focus.
  if (watched == m_list && event->type() == QEvent::FocusIn && !m_settingButtons)
    SetButtons(m_model->Buttons(Selected()));
  // The event is never consumed; the list always receives it too.
  return QObject::eventFilter(watched, event);
}

}  // namespace m2::setup
