#pragma once
// The items of every drop-down list and radio-button group of the property pages. A
// setting holds the index of its item, so the number of items is also the setting's range:
// the pages show these texts, and m2ctl and the write commands take their ranges from them.
// An item that a rule or a command tests for has a name here, tied to its text, so code
// compares with the name and never with a bare position.
#include <array>
#include <cstdint>
#include <string_view>

#include "serial/port_tables.h"

namespace m2::items {

using std::string_view;

// TEL1, TEL2 (analog port pages)
inline constexpr std::array<string_view, 3> kHlcType{"電話", "ＦＡＸ", "使用しない"};
inline constexpr std::array<string_view, 4> kTransmitPad{"PADなし", "3ｄB", "6ｄB", "3ｄBｹﾞｲﾝ"};
inline constexpr std::array<string_view, 4> kReceivePad{"PADなし", "3ｄB", "6ｄB", "9ｄB"};
// Port common
inline constexpr std::array<string_view, 2> kCallWaitingType{"擬似", "ﾌﾚｯｸｽ"};
inline constexpr int kPseudoCallWaiting = 0;
inline constexpr int kFlexCallWaiting = 1;
static_assert(kCallWaitingType[kPseudoCallWaiting] == "擬似" &&
              kCallWaitingType[kFlexCallWaiting] == "ﾌﾚｯｸｽ");
inline constexpr std::array<string_view, 3> kPriorityIncoming{"使用しない", "TEL1 ﾎﾟｰﾄ",
                                                              "TEL2 ﾎﾟｰﾄ"};
// Flexphone
inline constexpr std::array<string_view, 2> kTransferStart{"直後に起動", "回数呼出後に起動"};
inline constexpr int kTransferAfterRings = 1;
static_assert(kTransferStart[kTransferAfterRings] == "回数呼出後に起動");
// DTE general
inline constexpr std::array<string_view, 2> kProtocol{"V.110", "非同期/同期PPP"};
inline constexpr std::array<string_view, 2> kAutoAnswer{"自動応答しない", "回数呼出後に自動応答"};
inline constexpr int kAnswerAfterRings = 1;
static_assert(kAutoAnswer[kAnswerAfterRings] == "回数呼出後に自動応答");
// DTE flow and signal control
inline constexpr std::array<string_view, 3> kFlowControl{"なし", "RS-CS", "XON/XOFF"};
inline constexpr std::array<string_view, 4> kErSignal{"常にON", "ｺﾏﾝﾄﾞﾓｰﾄﾞに遷移", "回線切断",
                                                      "回線切断とﾘｾｯﾄ"};
inline constexpr std::array<string_view, 2> kCdSignal{"常にON", "ﾘﾓｰﾄDTEのRS信号に応じて変化"};
inline constexpr std::array<string_view, 2> kDrSignal{"常にON", "ﾘﾓｰﾄDTEのER信号に応じて変化"};
// DTE AT command
inline constexpr std::array<string_view, 2> kResultFormat{"数字形式", "文字形式"};
inline constexpr int kNumericResultFormat = 0;  // ATV0
inline constexpr int kWordsResultFormat = 1;    // ATV1
static_assert(kResultFormat[kNumericResultFormat] == "数字形式" &&
              kResultFormat[kWordsResultFormat] == "文字形式");
inline constexpr std::array<string_view, 5> kCodeSet{"基本ｺｰﾄﾞｾｯﾄ", "拡張ｺｰﾄﾞｾｯﾄ1", "拡張ｺｰﾄﾞｾｯﾄ2",
                                                     "拡張ｺｰﾄﾞｾｯﾄ3", "拡張ｺｰﾄﾞｾｯﾄ4"};
// PC communication port: the indexes of the serial link's tables
inline constexpr const std::array<string_view, kPortCount>& kComPort = kComPortNames;
inline constexpr std::array<string_view, 7> kSpeed{"2400",  "4800",  "9600",  "19200",
                                                   "38400", "57600", "115200"};
inline constexpr std::array<string_view, 4> kDataFormat{
    "8bit-NONEParity-Stop1", "7bit-EVENParity-Stop1", "7bit-ODDParity-Stop1",
    "7bit-NONEParity-Stop2"};
static_assert(kComPort.size() == kPortCount && kSpeed.size() == SpeedTable.size() &&
              kDataFormat.size() == FormatTable.size());

constexpr bool SpeedTextsAreTheBauds() {
  for (std::size_t i = 0; i < kSpeed.size(); ++i) {
    std::uint32_t baud = 0;
    for (char c : kSpeed[i]) baud = baud * 10 + static_cast<std::uint32_t>(c - '0');
    if (baud != SpeedTable[i].baud) return false;
  }
  return true;
}
static_assert(SpeedTextsAreTheBauds());

// The range of a setting held as an item index: 0 to Count - 1.
template <std::size_t N>
constexpr int Count(const std::array<string_view, N>&) {
  return static_cast<int>(N);
}

}  // namespace m2::items
