#pragma once
// When a setting takes part: the rules by which the pages enable and disable a control.
// A disabled control keeps its value, which is then not what the TA is told (the write
// commands encode the controlling setting instead), so m2ctl's comparisons with the TA skip
// it and `set` does not change it. The pages ask with the values their controls show.
#include "settings/choice_items.h"
#include "settings/settings_data.h"

namespace m2 {

// The call-waiting type drop-down: only while call waiting is ticked.
constexpr bool CallWaitingTypeEnabled(const PortCommonSettings& c) { return c.m_bCallWaiting != 0; }

// Transfer during a call, three-party call and incoming-call transfer: not with pseudo
// call waiting ("擬似"), which leaves no room for them.
constexpr bool CallFunctionsEnabled(const PortCommonSettings& c) {
  return !(c.m_bCallWaiting != 0 && c.m_nCallWaitingType == items::kPseudoCallWaiting);
}

// The ring count of a transfer: only when it starts after a number of rings.
constexpr bool TransferRingsEnabled(const FlexphoneSettings& f) {
  return f.m_nTransferStart == items::kTransferAfterRings;
}

// The ring count of the DTE port: only with automatic answer after a number of rings.
constexpr bool AnswerRingsEnabled(const DataPortSettings& g) {
  return g.m_nAutoAnswer == items::kAnswerAfterRings;
}

// The code form: only while result codes are used. The code set always takes part.
constexpr bool ResultFormatEnabled(const DataAtSettings& a) { return a.m_bResultCodes != 0; }

}  // namespace m2
