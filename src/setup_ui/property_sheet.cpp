/*
 * A tabbed dialog whose pages are stacked in a tab widget above a row of OK, "ｷｬﾝｾﾙ" and "更新"
 * buttons, all sized and spaced in dialog units of the dialog font. Each page added is appended to
 * m_pages and to the tabs in the same order, so a tab index is also a page index. m_shownTab
 * records the page whose values have last been taken. Leaving a tab, pressing "更新" or pressing OK
 * first takes the values of the shown page, and a failed validation cancels that action.
 * copyBackEdited then lets each page copy its own group back.
 */
#include "setup_ui/property_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "setup_ui/property_page.h"
#include "setup_ui/setup_strings.h"
#include "ui_common/app_font.h"
#include "ui_common/dialog_units.h"
#include "ui_common/template_layout.h"

namespace m2::setup {

namespace {
// The standard sheet's buttons and margins, in dialog units.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 6;
constexpr int kMargin = 7;
}  // namespace

PropertySheet::PropertySheet(const char* className, int captionId, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)) {
  setObjectName(QString::fromUtf8(className));
  setWindowTitle(SetupString(captionId));
  setWindowFlags(ui::kDialogWindowFlags);
  // The dialog units are measured in the dialog font, whatever font the application has.
  setFont(ui::DialogFont());

  const ui::DialogUnits units(font());
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  m_apply = new QPushButton(QStringLiteral("更新"), this);
  ui::SetControlId(ok, kOkId);
  ui::SetControlId(cancel, kCancelId);
  ui::SetControlId(m_apply, kApplyId);
  m_buttons = {ok, cancel, m_apply};
  // 50 by 14 dialog units turned into pixels with the font set just above, so the buttons scale
  // with that font.
  for (QPushButton* b : m_buttons) b->setFixedSize(units.toPixels(kButtonWidth, kButtonHeight));
  ok->setDefault(true);
  m_apply->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(units.x(kButtonGap));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(m_apply);
  auto* layout = new QVBoxLayout(this);
  // The dialog takes the size its contents ask for, that is, the largest page plus the button row,
  // and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(units.x(kMargin), units.y(kMargin), units.x(kMargin),
                             units.y(kMargin));
  layout->setSpacing(units.y(kMargin));
  layout->addWidget(m_tabs);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &PropertySheet::accept);
  connect(cancel, &QPushButton::clicked, this, &PropertySheet::reject);
  connect(m_apply, &QPushButton::clicked, this, &PropertySheet::applyClicked);
  connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::tabChanged);

  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is (a drop-down list
  // would otherwise keep the key for its own search).
  auto turn = [this](int step) {
    const int count = m_tabs->count();
    // Adding count keeps the operand non-negative before the modulo. With 3 pages on page 0, step
    // -1 gives (0 - 1 + 3) % 3 = 2, the last page.
    if (count > 1) m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + count) % count);
  };
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(1); });
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(-1); });
}

void PropertySheet::addPage(PropertyPage* page) {
  m_pages.push_back(page);
  m_tabs->addTab(page, page->tabTitle());
  page->applyEnablingRules();
  // Any page's change enables "更新"; only applyClicked disables it again.
  connect(page, &PropertyPage::changed, m_apply, [this] { m_apply->setEnabled(true); });

  // Tab goes through the page's controls, then OK, "ｷｬﾝｾﾙ", "更新"; the sheet opens with
  // the first control of the first page focused.
  QWidget* first = nullptr;
  QWidget* last = nullptr;
  // Walks the focus chain once around from the page back to the page, keeping only tab-focusable
  // widgets inside it; first and last end as its first and last tab stops.
  for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (!first) first = w;
    last = w;
  }
  // A page with no tab stops leaves the tab order untouched and takes no initial focus.
  if (!last) return;
  QWidget::setTabOrder(last, m_buttons[0]);
  QWidget::setTabOrder(m_buttons[0], m_buttons[1]);
  QWidget::setTabOrder(m_buttons[1], m_buttons[2]);
  // Only the first page added sets the focus, so later pages do not take it away.
  if (m_pages.size() == 1) first->setFocus();
}

PropertyPage* PropertySheet::currentPage() const {
  return m_pages.empty() ? nullptr : page(m_shownTab);
}

void PropertySheet::tabChanged(int index) {
  // Selecting the tab already recorded, or a sheet with no pages, takes nothing.
  if (index == m_shownTab || m_pages.empty()) return;
  PropertyPage* leaving = page(m_shownTab);
  if (const auto failure = leaving->takeValues()) {
    // Blocks currentChanged while the tab is put back, so the revert does not reenter tabChanged;
    // m_shownTab stays on the failing page.
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(m_shownTab);
    leaving->report(*failure);
    return;
  }
  m_shownTab = index;
}

void PropertySheet::applyClicked() {
  // Only the shown page is taken here; the others were taken when the user left them. On a failure
  // the apply is skipped and the changed flags and button stay as they are.
  if (PropertyPage* current = currentPage(); current && !current->takeValuesOrReport()) return;
  apply();
  // After the apply, no page counts as changed until it reports a change again.
  for (PropertyPage* p : m_pages) p->clearChanged();
  m_apply->setEnabled(false);
}

void PropertySheet::accept() {
  // A failing value keeps the sheet open with the focus back on its field.
  if (PropertyPage* current = currentPage(); current && !current->takeValuesOrReport()) return;
  QDialog::accept();
}

void PropertySheet::copyBackEdited() {
  // Each page decides for itself whether its group was edited; unedited groups are left alone in
  // the record.
  for (PropertyPage* p : m_pages) p->copyBackIfEdited();
}

}  // namespace m2::setup
