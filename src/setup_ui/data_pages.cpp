/*
 * Three property pages for the data port settings: general, flow and signal control, and AT
 * commands. Each is a GroupPage built from a PageForm that holds its class name, tab title,
 * template size and the control-id ranges whose clicks, text edits and selections mark the page
 * changed, plus its numeric ids. The add calls bind each control to a member of m_values. Two
 * pages enable one control from another control's state. They evaluate the rule on a default
 * settings object filled with just the one value read from the screen.
 */
#include "setup_ui/data_pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

#include "settings/choice_items.h"
#include "settings/enabling_rules.h"
#include "setup_ui/phone_number_edit.h"

namespace m2::setup {

namespace {

// Clicks 1101–1125 cover the check boxes. Texts 1301–1330 cover the two addresses and the ring
// count. Selections 1401–1411 cover both drop-downs. 1308, the ring count, is numeric, so it is
// checked when the focus leaves it rather than on each keystroke.
constexpr PageForm kGenForm{
    "CPPageDataGen", "一般", 205, 171, {{1101, 1125}, {1301, 1330}, {1401, 1411}, {1308}}};
// This page changes only through selections; 1405–1414 spans its four drop-downs, 1405 to 1408.
constexpr PageForm kFlowForm{
    "CPPageDataFlow", "ﾌﾛｰ制御／信号制御", 202, 106, {{}, {}, {1405, 1414}, {}}};
// Clicks 1107–1209 span the two check boxes (1107, 1123) and the five code-set radios (1205–1209);
// 1413 is the code-format drop-down.
constexpr PageForm kAtForm{
    "CPPageDataAt", "ATｺﾏﾝﾄﾞ", 172, 163, {{1107, 1209}, {}, {1413, 1413}, {}}};

}  // namespace

CPPageDataGen::CPPageDataGen(CKB45mRXObj& record, QWidget* parent)
    : GroupPage(kGenForm, record, parent) {
  DataPortSettings& v = m_values;
  addLabel("発信時のﾌﾟﾛﾄｺﾙ", {7, 8, 57, 8});
  addDropDown({66, 6, 70, 51}, 1411, items::kProtocol, v.m_nProtocol);
  addLabel("自己ｱﾄﾞﾚｽ", {7, 25, 56, 8});
  addPhoneNumber({65, 22, 133, 14}, 1329, Field::Address, v.m_strOwnAddress);
  addLabel("自己ｻﾌﾞｱﾄﾞﾚｽ", {7, 42, 56, 8});
  addPhoneNumber({65, 39, 82, 14}, 1330, Field::SubAddress, v.m_strOwnSubAddress);
  addCheck("発信者番号を通知する", {7, 59, 88, 10}, 1122, v.m_bNotifyCallerNumber);
  addGroupBox("着信機能", {7, 77, 179, 57});
  addCheck("ｸﾞﾛｰﾊﾞﾙ着信する", {18, 90, 66, 10}, 1109, v.m_bGlobalIncoming);
  addCheck("ｻﾌﾞｱﾄﾞﾚｽなし着信する", {18, 103, 81, 10}, 1125, v.m_bIncomingNoSubAddress);
  addCheck("ｺｰﾙﾊﾞｯｸ着信する", {18, 116, 73, 10}, 1102, v.m_bCallbackIncoming);
  addCheck("識別着信する", {110, 90, 60, 10}, 1106, v.m_bDiscriminateIncoming);
  addCheck("HLC判別着信する", {110, 103, 70, 10}, 1120, v.m_bHlcDiscriminate);
  addLabel("自動応答", {7, 150, 40, 8});
  // Both controls are kept so the rule can read one and enable the other.
  m_autoAnswer = addDropDown({49, 148, 90, 38}, 1401, items::kAutoAnswer, v.m_nAutoAnswer);
  m_rings = addNumber({142, 147, 17, 14}, 1308, Field::AnswerRings, v.m_nAnswerRings);
  addLabel("回", {162, 150, 10, 8});
  // The rule is re-evaluated whenever the auto-answer choice changes.
  connect(m_autoAnswer, &QComboBox::currentIndexChanged, this, &CPPageDataGen::applyEnablingRules);
}

void CPPageDataGen::applyEnablingRules() {
  DataPortSettings shown;
  // Read from the combo, not from m_values, so the rule follows what is shown even before the
  // values are taken.
  shown.m_nAutoAnswer = m_autoAnswer->currentIndex();
  m_rings->setEnabled(AnswerRingsEnabled(shown));
}

CPPageDataFlow::CPPageDataFlow(CKB45mRXObj& record, QWidget* parent)
    : GroupPage(kFlowForm, record, parent) {
  DataFlowSettings& v = m_values;
  addLabel("ﾌﾛｰ制御", {7, 9, 34, 8});
  addDropDown({43, 7, 51, 44}, 1408, items::kFlowControl, v.m_nFlowControl);
  addGroupBox("信号制御", {7, 28, 188, 67});
  addLabel("ER信号", {15, 45, 28, 8});
  addDropDown({45, 43, 122, 55}, 1407, items::kErSignal, v.m_nErSignal);
  addLabel("CD信号", {15, 59, 28, 8});
  addDropDown({45, 57, 122, 37}, 1405, items::kCdSignal, v.m_nCdSignal);
  addLabel("DR信号", {15, 74, 28, 8});
  addDropDown({45, 72, 122, 40}, 1406, items::kDrSignal, v.m_nDrSignal);
}

CPPageDataAt::CPPageDataAt(CKB45mRXObj& record, QWidget* parent)
    : GroupPage(kAtForm, record, parent) {
  DataAtSettings& v = m_values;
  addCheck("ｴｺｰﾊﾞｯｸする", {7, 7, 57, 10}, 1107, v.m_bEcho);
  addGroupBox("ﾘｻﾞﾙﾄｺｰﾄﾞ", {7, 22, 157, 132});
  // Its checked state decides whether the code format can be chosen.
  m_resultCodes = addCheck("ﾘｻﾞﾙﾄｺｰﾄﾞを使用する", {19, 35, 83, 10}, 1123, v.m_bResultCodes);
  addLabel("ｺｰﾄﾞ形式", {19, 51, 32, 8});
  m_form = addDropDown({53, 49, 51, 41}, 1413, items::kResultFormat, v.m_nResultFormat);
  addGroupBox("ｺｰﾄﾞｾｯﾄ", {15, 65, 140, 81});
  addRadioGroup(items::kCodeSet,
                {{25, 77, 80, 10}, {25, 90, 80, 10}, {25, 103, 80, 10}, {25, 116, 80, 10},
                 {25, 129, 80, 10}},
                1205, v.m_nCodeSet);
  // After every click or selection change on the page.
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    connect(button, &QAbstractButton::clicked, this, &CPPageDataAt::applyEnablingRules);
  // The combo's index changes count too, because the rule reads the check box, and the combo is
  // the control it enables.
  connect(m_form, &QComboBox::currentIndexChanged, this, &CPPageDataAt::applyEnablingRules);
}

void CPPageDataAt::applyEnablingRules() {
  DataAtSettings shown;
  // The settings hold this flag as 1 or 0, the same form addCheck writes.
  shown.m_bResultCodes = m_resultCodes->isChecked() ? 1 : 0;
  m_form->setEnabled(ResultFormatEnabled(shown));
}

}  // namespace m2::setup
