/*
 * Turns the settings groups of each writable sheet into the AT command texts the TA is sent, in
 * the order the TA takes them. Each builder writes one command into a shared AtSession, and
 * Collector copies that text after each one, or puts an empty text in its place when the setting
 * is outside the range the record can hold. The sender can then refuse a whole sheet from
 * CommandFits and CommandPrintable without rebuilding it. The data sheet comes back as two lists,
 * beforeModes and afterModes, both built in the same session.
 */
#include "settings/write_commands.h"

#include <utility>

#include "serial/at_commands.h"
#include "settings/choice_items.h"
#include "settings/enabling_rules.h"

namespace m2 {
namespace {

// The ranges a setting must lie in to be sent: what the settings record holds for it.
constexpr bool Flag(int v) { return v == 0 || v == 1; }
// An item index of the page's drop-down list.
template <std::size_t N>
constexpr bool Choice(int v, const std::array<std::string_view, N>& list) {
  // Valid indexes run from 0 to the list's item count minus one: a three-item list accepts 0, 1
  // and 2, and refuses -1 and 3.
  return v >= 0 && v < items::Count(list);
}
constexpr bool Amount(int v) { return v >= 0; }  // sent as is: decimal, no sign
// A ring count is checked only where its enabling rule lets it take part.
template <std::size_t N>
constexpr bool RingSetting(int start, const std::array<std::string_view, N>& list,
                           bool ringsTakePart, int rings) {
  // When the rings do not take part their count is not checked: start 1 with rings -5 still passes
  // if 1 is a valid choice.
  return Choice(start, list) && (!ringsTakePart || Amount(rings));
}

// Collects what each builder writes into the session's command field. A text that does
// not fit is kept as the builder left it (without its CR), so the sender can refuse it; a
// setting out of its range leaves an empty text, which the sender refuses too.
class Collector {
 public:
  AtSession& session() { return m_session; }
  // Leaving inRange at its default is for the address and text commands, which have no range check
  // here and rely on CommandFits and CommandPrintable.
  void take(bool inRange = true) {
    m_commands.emplace_back(inRange ? m_session.commandText() : std::string_view{});
  }
  // std::exchange hands over the list and leaves an empty one, so the same Collector and session
  // can go on to a second list, as DataSheetCommands does.
  CommandList done() { return std::exchange(m_commands, {}); }

 private:
  AtSession m_session;
  CommandList m_commands;
};

// One TEL port's commands, with n (1 or 2) passed to each builder; TEL1 gives 11 commands and TEL2
// gives 10.
void AnalogPort(Collector& c, int n, const AnalogPortSettings& p) {
  AtSession& s = c.session();
  BuildS65(s, n, p.m_nHlcType);
  c.take(Choice(p.m_nHlcType, items::kHlcType));
  BuildNumberEntry(s, AtCmd::DollarZSet, n, p.m_strOwnAddress, p.m_strOwnSubAddress);
  c.take();
  BuildNumeric(s, AtCmd::DollarP, n, p.m_bNotifyCallerNumber);
  c.take(Flag(p.m_bNotifyCallerNumber));
  if (n == 1) {  // TEL2 has no polarity reversal
    BuildNumeric(s, AtCmd::AtP, n, p.m_bPolarityReversal);
    c.take(Flag(p.m_bPolarityReversal));
  }
  BuildNumeric(s, AtCmd::DollarG, n, p.m_bGlobalIncoming);
  c.take(Flag(p.m_bGlobalIncoming));
  BuildNumeric(s, AtCmd::DollarI, n, p.m_bIncomingNoSubAddress);
  c.take(Flag(p.m_bIncomingNoSubAddress));
  BuildNumeric(s, AtCmd::DollarS, n, p.m_bDiscriminateIncoming);
  c.take(Flag(p.m_bDiscriminateIncoming));
  BuildDollarH(s, n, p.m_bHlcDiscriminate);
  c.take(Flag(p.m_bHlcDiscriminate));
  BuildNumeric(s, AtCmd::AtC, n, p.m_nDialDigitTimer);
  c.take(Amount(p.m_nDialDigitTimer));
  BuildNumeric(s, AtCmd::AtT, n, p.m_nTransmitPad);
  c.take(Choice(p.m_nTransmitPad, items::kTransmitPad));
  BuildNumeric(s, AtCmd::AtR, n, p.m_nReceivePad);
  c.take(Choice(p.m_nReceivePad, items::kReceivePad));
}

}  // namespace

// An empty text, which is what an out-of-range setting leaves, fails here as well as a text that
// has lost its CR.
bool CommandFits(const std::string& command) { return !command.empty() && command.back() == '\r'; }

bool CommandPrintable(const std::string& command) {
  if (command.empty()) return false;
  // The last character is skipped because a fitting command ends in CR, itself a control
  // character: "AT\r" passes, while a tab, any byte below 0x20 or DEL before the end fails.
  for (std::size_t i = 0; i + 1 < command.size(); ++i) {
    const auto c = static_cast<unsigned char>(command[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// TEL1's commands come first, then TEL2's, then the two commands shared by both ports.
CommandList AnalogSheetCommands(const AnalogPortSettings& tel1, const AnalogPortSettings& tel2,
                                const PortCommonSettings& common) {
  Collector c;
  AnalogPort(c, 1, tel1);
  AnalogPort(c, 2, tel2);
  AtSession& s = c.session();
  // The builder receives call waiting as a bool, so only 1 counts as on; the range check below
  // still refuses anything other than 0 or 1.
  BuildAtB(s, common.m_bCallWaiting == 1, common.m_nCallWaitingType, common.m_bTransferDuringCall,
           common.m_bThreePartyCall, common.m_bIncomingTransfer);
  c.take(Flag(common.m_bCallWaiting) &&
         Choice(common.m_nCallWaitingType, items::kCallWaitingType) &&
         Flag(common.m_bTransferDuringCall) && Flag(common.m_bThreePartyCall) &&
         Flag(common.m_bIncomingTransfer));
  // Priority incoming is a single command for both ports, so no port number is passed.
  BuildNumeric(s, AtCmd::AtG, common.m_nPriorityIncoming);
  c.take(Choice(common.m_nPriorityIncoming, items::kPriorityIncoming));
  return c.done();
}

CommandList FlexSheetCommands(int port, const FlexphoneSettings& flex) {
  Collector c;
  AtSession& s = c.session();
  BuildNumeric(s, AtCmd::AtI, port, flex.m_bCwBusyIncoming);
  c.take(Flag(flex.m_bCwBusyIncoming));
  BuildNumeric(s, AtCmd::AtF, port, flex.m_nHookAcceptTime);
  c.take(Amount(flex.m_nHookAcceptTime));
  BuildNumeric(s, AtCmd::AtH, port, flex.m_nHookDetectTime);
  c.take(Amount(flex.m_nHookDetectTime));
  BuildText(s, AtCmd::AtASet, port, flex.m_strTransferAddress);
  c.take();
  BuildAtD(s, port, flex.m_bTransferTalk, flex.m_bTransferSourceTalk);
  c.take(Flag(flex.m_bTransferTalk) && Flag(flex.m_bTransferSourceTalk));
  // The same result decides whether S80 carries the ring count and whether that count is
  // range-checked.
  const bool ringsTakePart = TransferRingsEnabled(flex);
  BuildS80(s, port, ringsTakePart, flex.m_nTransferRings);
  c.take(RingSetting(flex.m_nTransferStart, items::kTransferStart, ringsTakePart,
                     flex.m_nTransferRings));
  return c.done();
}

DataSheetCommandParts DataSheetCommands(const DataPortSettings& gen, const DataFlowSettings& flow,
                                        const DataAtSettings& at) {
  Collector c;
  AtSession& s = c.session();
  // The data port uses port number 0 in the builders it shares with the TEL ports.
  BuildNumeric(s, AtCmd::AndQ, gen.m_nProtocol);
  c.take(Choice(gen.m_nProtocol, items::kProtocol));
  BuildNumberEntry(s, AtCmd::DollarZSet, 0, gen.m_strOwnAddress, gen.m_strOwnSubAddress);
  c.take();
  BuildNumeric(s, AtCmd::DollarP, 0, gen.m_bNotifyCallerNumber);
  c.take(Flag(gen.m_bNotifyCallerNumber));
  BuildNumeric(s, AtCmd::DollarG, 0, gen.m_bGlobalIncoming);
  c.take(Flag(gen.m_bGlobalIncoming));
  BuildNumeric(s, AtCmd::DollarI, 0, gen.m_bIncomingNoSubAddress);
  c.take(Flag(gen.m_bIncomingNoSubAddress));
  // $H before $S on the DTE port, $S before $H on the TEL ports: the TA's order for each.
  BuildDollarH(s, 0, gen.m_bHlcDiscriminate);
  c.take(Flag(gen.m_bHlcDiscriminate));
  BuildNumeric(s, AtCmd::DollarS, 0, gen.m_bDiscriminateIncoming);
  c.take(Flag(gen.m_bDiscriminateIncoming));
  BuildNumeric(s, AtCmd::DollarR, gen.m_bCallbackIncoming);
  c.take(Flag(gen.m_bCallbackIncoming));
  const bool ringsTakePart = AnswerRingsEnabled(gen);
  BuildS0(s, ringsTakePart, gen.m_nAnswerRings);
  c.take(RingSetting(gen.m_nAutoAnswer, items::kAutoAnswer, ringsTakePart, gen.m_nAnswerRings));
  BuildNumeric(s, AtCmd::AndK, flow.m_nFlowControl);
  c.take(Choice(flow.m_nFlowControl, items::kFlowControl));
  BuildNumeric(s, AtCmd::AndD, flow.m_nErSignal);
  c.take(Choice(flow.m_nErSignal, items::kErSignal));
  BuildNumeric(s, AtCmd::AndC, flow.m_nCdSignal);
  c.take(Choice(flow.m_nCdSignal, items::kCdSignal));
  // The DR setting is checked as a flag, so only 0 and 1 are sent.
  BuildDsrControl(s, flow.m_nDrSignal);
  c.take(Flag(flow.m_nDrSignal));
  BuildNumeric(s, AtCmd::E, at.m_bEcho);
  c.take(Flag(at.m_bEcho));
  // Everything up to the echo command goes into beforeModes; the code-set command alone goes into
  // afterModes.
  DataSheetCommandParts parts;
  parts.beforeModes = c.done();
  BuildNumeric(s, AtCmd::X, at.m_nCodeSet);
  c.take(Choice(at.m_nCodeSet, items::kCodeSet));
  parts.afterModes = c.done();
  return parts;
}

CommandList NumberSheetCommands(const NumberLists& lists) {
  struct ListCommand {
    const NumberList* list;
    AtCmd command;
  };
  // The lists go in flag order, DiscTel1 through DiscData, each with its own set command.
  const std::array<ListCommand, 4> order{{{&lists.discTel1, AtCmd::DollarXSet},
                                          {&lists.discTel2, AtCmd::DollarYSet},
                                          {&lists.shortDialData, AtCmd::AndZSet},
                                          {&lists.discData, AtCmd::DollarWSet}}};
  Collector c;
  for (const ListCommand& lc : order) {
    // Each list gives kNumberListSize commands, with the position index as the builder's number,
    // so the sheet sends four times that many in all.
    for (int i = 0; i < kNumberListSize; ++i) {
      const NumberEntry& e = lc.list->m_aEntry[static_cast<std::size_t>(i)];
      // An unused entry goes out in its clearing form, which empties the TA's position.
      if (e.m_bUsed != 0)
        BuildNumberEntry(c.session(), lc.command, i, e.m_strAddress, e.m_strSubAddress);
      else
        BuildNumberEntry(c.session(), lc.command, i, {}, {});
      c.take();
    }
  }
  return c.done();
}

}  // namespace m2
