/*
 * Builds the analog property pages: one template serves the TEL1 and TEL2 port pages, and a
 * separate class builds the page of settings common to both ports. Each constructor lays out
 * labels, entry fields, drop-downs and checks at fixed positions, binding each control id to a
 * member of m_values, the group copy held by GroupPage. The page forms supply the class name,
 * caption, size and change rules. A port page also gets a button that opens the flexphone sheet
 * for its own port. The common page re-runs its enabling rules whenever call waiting is clicked or
 * its type changes.
 */
#include "setup_ui/analog_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "settings/choice_items.h"
#include "settings/enabling_rules.h"
#include "setup_ui/flex_sheets.h"

namespace m2::setup {

namespace {

// Both TEL forms share one rule set; the common form has its own.
constexpr ChangeRules kPortRules{{1106, 1125}, {1324, 1330}, {1409, 1416}, {1324}};
constexpr PageForm kTel1Form{"CPPageAnalogP1", "TEL1 ﾎﾟｰﾄ", 205, 218, kPortRules};
constexpr PageForm kTel2Form{"CPPageAnalogP2", "TEL2 ﾎﾟｰﾄ", 205, 218, kPortRules};
constexpr PageForm kCommonForm{
    "CPPageAnalogCom", "ﾎﾟｰﾄ共通", 206, 143, {{1103, 1128}, {}, {1403, 1410}, {}}};

// Any group other than Tel1 maps to port 2; this is only used with the Tel1 and Tel2
// instantiations.
constexpr int PortOf(SettingsGroup g) { return g == SettingsGroup::Tel1 ? 1 : 2; }

}  // namespace

template <SettingsGroup G>
AnalogPortPage<G>::AnalogPortPage(const PageForm& form, CKB45mRXObj& record, LinkOwner& link,
                                  QWidget* parent)
    : GroupPage<G>(form, record, parent) {
  AnalogPortSettings& v = this->m_values;
  this->addLabel("自己ｱﾄﾞﾚｽ", {7, 9, 56, 8});
  this->addPhoneNumber({65, 6, 133, 14}, 1329, Field::Address, v.m_strOwnAddress);
  this->addLabel("自己ｻﾌﾞｱﾄﾞﾚｽ", {7, 26, 56, 8});
  this->addPhoneNumber({65, 23, 82, 14}, 1330, Field::SubAddress, v.m_strOwnSubAddress);
  this->addLabel("HLC種別", {7, 42, 56, 8});
  this->addDropDown({65, 40, 48, 44}, 1409, items::kHlcType, v.m_nHlcType);
  this->addCheck("発信者番号を通知する", {7, 59, 88, 10}, 1122, v.m_bNotifyCallerNumber);
  // Only the TEL1 page has the polarity check, just as AnalogPort sends that command only for port
  // 1.
  if constexpr (G == SettingsGroup::Tel1)
    this->addCheck("切断信号を極性反転して通知する", {7, 74, 118, 10}, 1124, v.m_bPolarityReversal);
  this->addGroupBox("着信機能", {7, 91, 179, 46});
  this->addCheck("ｸﾞﾛｰﾊﾞﾙ着信する", {18, 105, 66, 10}, 1109, v.m_bGlobalIncoming);
  this->addCheck("ｻﾌﾞｱﾄﾞﾚｽなし着信する", {18, 118, 81, 10}, 1125, v.m_bIncomingNoSubAddress);
  this->addCheck("識別着信する", {110, 105, 60, 10}, 1106, v.m_bDiscriminateIncoming);
  this->addCheck("HLC判別着信する", {110, 118, 70, 10}, 1120, v.m_bHlcDiscriminate);
  this->addLabel("ﾀﾞｲﾔﾙ桁間ﾀｲﾏ", {7, 147, 70, 8});
  this->addNumber({79, 144, 27, 14}, 1324, Field::DialDigitTimer, v.m_nDialDigitTimer);
  this->addLabel("秒", {109, 147, 12, 8});
  this->addGroupBox("PADの減衰量", {7, 162, 115, 48});
  this->addLabel("送話PAD", {15, 177, 48, 8});
  this->addDropDown({65, 175, 48, 59}, 1416, items::kTransmitPad, v.m_nTransmitPad);
  this->addLabel("受話PAD", {15, 193, 48, 8});
  this->addDropDown({65, 191, 48, 53}, 1412, items::kReceivePad, v.m_nReceivePad);
  QPushButton* flex = this->layout().addButton(QStringLiteral("ﾌﾚｯｸｽﾎﾝの設定(&F)"),
                                               {127, 196, 71, 14}, kFlexButton);
  // The record and link are captured as pointers, so both must outlive the page; the flex sheet
  // opens for this page's port, with the page's window as its parent.
  QObject::connect(flex, &QPushButton::clicked, this, [this, rec = &record, lnk = &link] {
    RunFlexSheet(PortOf(G), *rec, *lnk, this->window());
  });
}

// These explicit instantiations let the template's definition stay in this file while serving both
// port classes.
template class AnalogPortPage<SettingsGroup::Tel1>;
template class AnalogPortPage<SettingsGroup::Tel2>;

CPPageAnalogP1::CPPageAnalogP1(CKB45mRXObj& record, LinkOwner& link, QWidget* parent)
    : AnalogPortPage(kTel1Form, record, link, parent) {}

CPPageAnalogP2::CPPageAnalogP2(CKB45mRXObj& record, LinkOwner& link, QWidget* parent)
    : AnalogPortPage(kTel2Form, record, link, parent) {}

// The common page takes no link because it has no button that opens another sheet.
CPPageAnalogCom::CPPageAnalogCom(CKB45mRXObj& record, QWidget* parent)
    : GroupPage(kCommonForm, record, parent) {
  PortCommonSettings& v = m_values;
  addGroupBox("ﾌﾚｯｸｽﾎﾝ", {7, 5, 168, 74});
  m_callWaiting = addCheck("ｺｰﾙｳｪｲﾃｨﾝｸﾞ機能を使用する", {14, 17, 103, 10}, 1103, v.m_bCallWaiting);
  m_callWaitingType =
      addDropDown({122, 16, 45, 43}, 1403, items::kCallWaitingType, v.m_nCallWaitingType);
  m_functions[0] =
      addCheck("通信中転送機能を使用する", {14, 32, 103, 10}, 1104, v.m_bTransferDuringCall);
  m_functions[1] = addCheck("三者通話機能を使用する", {14, 47, 96, 10}, 1128, v.m_bThreePartyCall);
  m_functions[2] =
      addCheck("着信転送機能を使用する", {14, 62, 96, 10}, 1121, v.m_bIncomingTransfer);
  addLabel("優先着信機能", {7, 89, 50, 8});
  addDropDown({59, 87, 57, 49}, 1410, items::kPriorityIncoming, v.m_nPriorityIncoming);
  // QCheckBox::clicked fires on a user click, not on setChecked, so loading values does not run
  // the rules.
  connect(m_callWaiting, &QCheckBox::clicked, this, &CPPageAnalogCom::applyEnablingRules);
  connect(m_callWaitingType, &QComboBox::currentIndexChanged, this,
          &CPPageAnalogCom::applyEnablingRules);
}

void CPPageAnalogCom::applyEnablingRules() {
  // Only the two members the rules are given are taken from the widgets; every other member stays
  // as a freshly built PortCommonSettings has it.
  PortCommonSettings shown;
  shown.m_bCallWaiting = m_callWaiting->isChecked() ? 1 : 0;
  shown.m_nCallWaitingType = m_callWaitingType->currentIndex();
  m_callWaitingType->setEnabled(CallWaitingTypeEnabled(shown));
  // All three function checks share one result, so they are enabled or disabled together.
  for (QCheckBox* box : m_functions) box->setEnabled(CallFunctionsEnabled(shown));
}

}  // namespace m2::setup
