// Connection start: opening the link, identifying the TA, switching its result codes on
// for our use, and giving its own modes back when we leave it.
#include "serial/at_commands.h"
#include "serial/error_table.h"
#include "serial/link_owner.h"
#include "serial/port_tables.h"
#include "serial/scoped_flag.h"

namespace m2 {
namespace {

// The identification reply must contain this text, else the TA is rejected with kDeviceName.
constexpr std::string_view kModelText = "M-2KLX";
// The reply to identification 4 must contain this line, else kMakerName is reported.
constexpr std::string_view kMakerLine = "ORVANTE M-2KLX QRB Corporation";

// Silence counts as accepted; RecordResultModes reads it as result codes and verbose both off.
bool Accepted(AtResult r) { return r == kAtOk || r == kAtNumericOk || r == kAtSilence; }

}  // namespace

// Closes without restoring modes, since no commands can reach a device that is gone.
void LinkOwner::ForgetVanishedDevice() {
  // Not while connecting or restoring the modes: those transactions fail by themselves.
  if (m_connected == 1 && !m_connecting && !m_restoringModes && m_link.deviceGone())
    DisconnectTa(RestoreModes::No);
}

int LinkOwner::ConnectTa(const ConnectOptions& options) {
  // Dropping a vanished device first makes the m_connected test below reflect the real state; a
  // live connection is then closed before the new one opens.
  ForgetVanishedDevice();
  if (m_connected == 1) DisconnectTa();
  // m_connecting stays set until return, which keeps ForgetVanishedDevice from disconnecting
  // during the connect.
  const ScopedFlag connecting(m_connecting);
  const int displayMode = options.displayMode;
  const PortSettings ps = options.settings ? *options.settings : m_portSource();
  bool valid = ps.speedIndex >= 0 && ps.speedIndex < static_cast<int>(SpeedTable.size()) &&
               ps.formatIndex >= 0 && ps.formatIndex < static_cast<int>(FormatTable.size());
  // Index 0 is read for invalid settings only to keep the table reads in range; the !valid test
  // below still fails the connect.
  const FormatEntry& format = FormatTable[valid ? static_cast<size_t>(ps.formatIndex) : 0];
  const std::uint32_t baud = SpeedTable[valid ? static_cast<size_t>(ps.speedIndex) : 0].baud;
  // Port numbers are 1-based here: portIndex 0 prepares port 1.
  if (!valid || m_link.PreparePort(ps.portIndex + 1, baud, format.byteSize,
                                   static_cast<std::uint8_t>(format.parity),
                                   format.stopBits) != 1) {
    FailWith(err::kPortOpen, displayMode, options.resultSlot);
    return 0;
  }
  if (m_link.OpenPort() != 1) {
    FailWith(err::kPortOpen, displayMode, options.resultSlot,
             OpenFailureDetail(m_link.lastOpenFailure()));
    // Releasing undoes PreparePort when the open itself failed.
    m_link.ReleasePort();
    return 0;
  }
  m_connected = 1;  // before identifying, so its transactions do not connect again
  if (options.identify && Identify(displayMode, options.resultSlot) != 1) {
    // An interrupted identification gives back what it changed; a failed one leaves the
    // modes as they are.
    DisconnectTa(interrupted() ? RestoreModes::Yes : RestoreModes::No);
    return 0;
  }
  return 1;
}

int LinkOwner::Identify(int displayMode, int* resultSlot) {
  // Clearing these first means a failed identification leaves no texts or modes from an earlier
  // TA.
  m_taModes = ResultModes{};
  m_taMakerText.clear();
  m_taVersionText.clear();

  AtSession session;
  BuildIdentification(session, 0);
  AtResult r = AtTransact(session, 1, resultSlot);
  if (!Accepted(r)) return 0;
  // The reply's form reveals the TA's modes: OK in words means verbose on, a numeric OK means
  // verbose off, and silence means both off.
  RecordResultModes(r);
  if (session.responseText().find(kModelText) == std::string_view::npos) {
    FailWith(err::kDeviceName, displayMode, resultSlot);
    return 0;
  }
  // Result codes found off are switched on after telling the user; resultCodesWereOn stays 0 so
  // RestoreResultModes turns them off again.
  if (m_taModes.resultCodesWereOn == 0) {
    MessageBox(err::kResultCodesOn);
    BuildResultCodes(session, 1);
    r = AtTransact(session, 1, resultSlot);
    if (!Accepted(r)) return 0;
    RecordResultModes(r);
  }
  // Verbose is switched on the same way, with verboseWasOn left at 0 for the restore; here any
  // result but kAtFailed is enough.
  if (m_taModes.verboseWasOn == 0) {
    BuildVerbose(session, 1);
    if (AtTransact(session, 1, resultSlot) == kAtFailed) return 0;
  }
  BuildIdentification(session, 4);
  if (AtTransact(session, 1, resultSlot) == kAtFailed) return 0;
  if (session.responseText().find(kMakerLine) == std::string_view::npos) {
    FailWith(err::kMakerName, displayMode, resultSlot);
    return 0;
  }
  // The first CRLF-led line of the reply becomes the maker text.
  if (ExtractField(session.responseText(), "\r\n", Delimiters::Cr, FieldCheck::None,
                   m_taMakerText) != 1)
    return 0;
  BuildIdentification(session, 3);
  if (AtTransact(session, 1, resultSlot) == kAtFailed) return 0;
  // Returns ExtractField's own result, 1 on success.
  return ExtractField(session.responseText(), "\r\n", Delimiters::Cr, FieldCheck::None,
                      m_taVersionText);
}

void LinkOwner::RecordResultModes(int result) {
  switch (result) {
    case kAtOk: m_taModes.verboseWasOn = 1; break;
    case kAtNumericOk: m_taModes.verboseWasOn = 0; break;
    case kAtSilence:
      m_taModes.resultCodesWereOn = 0;
      m_taModes.verboseWasOn = 0;
      break;
    // Any other result leaves the recorded modes unchanged.
    default: break;
  }
}

void LinkOwner::DisconnectTa(RestoreModes restore) {
  if (m_connected == 0) return;
  Leaving leaving(*this);
  // Modes are restored before closing because their commands need the open port.
  if (restore == RestoreModes::Yes) RestoreResultModes();
  m_link.ClosePort();
  m_link.ReleasePort();
  m_connected = 0;
}

int LinkOwner::RestoreResultModes() {
  const RestoringModes restoring(*this);
  AtSession session;
  // Each mode is flagged back to on once restored, so a second call does not send it again.
  if (m_taModes.verboseWasOn == 0) {
    BuildVerbose(session, 0);
    if (AtTransact(session, 1, nullptr) == kAtFailed) return 0;
    m_taModes.verboseWasOn = 1;
  }
  if (m_taModes.resultCodesWereOn == 0) {
    MessageBox(err::kResultCodesOff);
    BuildResultCodes(session, 0);
    if (AtTransact(session, 1, nullptr) == kAtFailed) {
      // A time-out after switching result codes off still marks them restored, though 0 is
      // returned.
      if (m_lastErrorCode == err::kTimeout) m_taModes.resultCodesWereOn = 1;
      return 0;
    }
    m_taModes.resultCodesWereOn = 1;
  }
  return 1;
}

}  // namespace m2
