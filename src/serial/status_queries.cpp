/*
 * Runs the TA's status queries over a LinkOwner: charge counts, clearing totals, call-cause texts,
 * and line and signal state. Each query builds an AT command into an AtSession, runs it through
 * AtTransact and reads the reply through ExtractField. Per-item replies are found by keys such as
 * "\r\n1:" and stored in the slot SlotOfItem gives. Line and signal state come from one decimal
 * S-register value split into bits. Each public function returns 1 on success and 0 on failure.
 */
#include "serial/status_queries.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "serial/at_commands.h"
#include "serial/cause_table.h"
#include "serial/extract_field.h"

namespace m2 {
namespace {

// Items 0 to 2 are the only ones ForEachItem looks up.
bool ValidItem(int item) { return item >= 0 && item <= 2; }

// Sends the bare or numbered form; false when the transaction failed or the item is bad.
bool SendPortQuery(LinkOwner& owner, AtSession& session, AtCmd cmd, int allPorts, int item) {
  // The command goes out even for a bad item; the item is judged only after the transaction.
  BuildList(session, cmd, allPorts, item);
  if (owner.AtTransact(session, 0, nullptr) == kAtFailed) return false;
  // With allPorts nonzero the item is ignored, so any item value passes.
  return allPorts || ValidItem(item);
}

// Calls parse(item, field) for each item asked for, in ascending order.
template <typename Parse>
bool ForEachItem(LinkOwner& owner, const AtSession& session, int allPorts, int item,
                 FieldCheck check, Parse parse) {
  for (int i = 0; i <= 2; ++i) {
    if (!allPorts && i != item) continue;
    // Item 1, for example, looks for "\r\n1:" and reads up to the next carriage return.
    std::string key = "\r\n" + std::to_string(i) + ":";
    std::string field;
    // One missing or malformed item fails the whole query, though items parsed before it have
    // already been stored.
    if (owner.ExtractField(session.responseText(), key, Delimiters::Cr, check, field) != 1)
      return false;
    parse(i, field);
  }
  return true;
}

int QueryCharges(LinkOwner& owner, AtCmd cmd, int allPorts, int item, ChargeCounts& counts) {
  // Slots left at -1 mark counts that were not asked for or not read.
  counts.yen = {-1, -1, -1};
  AtSession session;
  if (!SendPortQuery(owner, session, cmd, allPorts, item)) return 0;
  return ForEachItem(owner, session, allPorts, item, FieldCheck::Decimal,
                     [&](int i, const std::string& field) {
                       std::int64_t yen = -1;
                       const auto [end, ec] =
                           std::from_chars(field.data(), field.data() + field.size(), yen);
                       // Only a field that converts whole is stored; otherwise its slot keeps -1
                       // and the loop goes on.
                       if (ec == std::errc{} && end == field.data() + field.size())
                         counts.yen[static_cast<std::size_t>(SlotOfItem(i))] = yen;
                     })
             ? 1
             : 0;
}

int QueryRegister(LinkOwner& owner, int reg, long& value) {
  AtSession session;
  BuildNumeric(session, AtCmd::SQuery, reg);
  if (owner.AtTransact(session, 0, nullptr) == kAtFailed) return 0;
  std::string field;
  if (owner.ExtractField(session.responseText(), "\r\n", Delimiters::Cr, FieldCheck::Decimal,
                         field) != 1)
    return 0;
  // ExtractField has already checked that the first CRLF-led line is decimal, so strtol reads the
  // register's value from it.
  value = std::strtol(field.c_str(), nullptr, 10);
  return 1;
}

}  // namespace

int QueryLastCharges(LinkOwner& owner, int allPorts, int item, ChargeCounts& counts) {
  return QueryCharges(owner, AtCmd::DollarA, allPorts, item, counts);
}

int QueryTotalCharges(LinkOwner& owner, int allPorts, int item, ChargeCounts& counts) {
  return QueryCharges(owner, AtCmd::DollarB, allPorts, item, counts);
}

int ClearTotalCharges(LinkOwner& owner, int allPorts, int item) {
  AtSession session;
  BuildList(session, AtCmd::DollarD, allPorts, item);
  return owner.AtTransact(session, 0, nullptr) == kAtFailed ? 0 : 1;
}

int QueryCallStatus(LinkOwner& owner, AtSession& session, int allPorts, int item,
                    CauseTexts& causes) {
  // Clearing first means a failed query leaves causes holding empty texts rather than those of an
  // earlier query.
  for (auto& t : session.causeTexts) t.clear();
  for (std::size_t s = 0; s < 3; ++s) causes.text[s] = session.causeTexts[s];
  if (!SendPortQuery(owner, session, AtCmd::DollarC, allPorts, item)) return 0;
  bool ok = ForEachItem(owner, session, allPorts, item, FieldCheck::Hex2,
                        [&](int i, const std::string& field) {
                          const auto slot = static_cast<std::size_t>(SlotOfItem(i));
                          int value = HexByteValue(field);
                          // A negative result from HexByteValue is looked up as cause 0.
                          session.causeTexts[slot] = CauseText(value < 0 ? 0 : value);
                          causes.text[slot] = session.causeTexts[slot];
                        });
  return ok ? 1 : 0;
}

int QueryLineStatus(LinkOwner& owner, LineState& state) {
  state = {};
  long value = 0;
  // In register 112, bit 0 is layer-1 sync, and either bit 1 or bit 2 counts as a layer-2 link: 5
  // gives sync and link, and 1 gives sync only.
  if (QueryRegister(owner, 112, value) != 1) return 0;
  state.layer1Sync = (value & 1) != 0;
  state.layer2Link = (value & 6) != 0;
  return 1;
}

int QuerySignalStatus(LinkOwner& owner, SignalState& state) {
  state = {};
  long value = 0;
  if (QueryRegister(owner, 115, value) != 1) return 0;
  // Register 115 holds one signal per bit, ER in bit 0 up to CI in bit 5: a value of 9 sets only
  // er and cs.
  state.er = value & 1;
  state.rs = value & 2;
  state.dr = value & 4;
  state.cs = value & 8;
  state.cd = value & 16;
  state.ci = value & 32;
  return 1;
}

}  // namespace m2
