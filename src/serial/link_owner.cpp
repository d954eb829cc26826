/*
 * Runs AT transactions over the owned link. AtTransact connects when needed, opens a mailbox
 * transaction, writes the command, and hands over to CollectReply. CollectReply appends each burst
 * to the session, classifies the reply so far, and ends on a final result code or on silence.
 * Failures go through FailWith to ReportError, which shows a dialog and records the last error
 * code. The interrupt, leaving, quiet and restoring flags decide whether a wait stops early and
 * whether silence counts as an answer.
 */
#include "serial/link_owner.h"

#include <cstdio>

#include "serial/classify_response.h"
#include "serial/error_table.h"

namespace m2 {
namespace {

// Appends the burst the mailbox holds to the reply; false when the reply would outgrow its
// buffer (it then keeps what fits).
bool AppendBurst(AtSession& session, const RxMailbox& mailbox) {
  const std::uint8_t* data = mailbox.data();
  const int length = mailbox.length();
  for (int i = 0; i < length; ++i) {
    session.response[static_cast<std::size_t>(session.responseLength++)] =
        static_cast<char>(data[i]);
    // This is true once the byte just written filled the last slot. That byte is then replaced by
    // the terminator, so the reply keeps kResponseSize - 1 bytes.
    if (session.responseLength + 1 > static_cast<int>(AtSession::kResponseSize)) {
      session.response[AtSession::kResponseSize - 1] = '\0';
      session.responseLength = AtSession::kResponseSize - 1;
      return false;
    }
  }
  session.response[static_cast<std::size_t>(session.responseLength)] = '\0';
  return true;
}

}  // namespace

LinkOwner::LinkOwner(UserDialogs& dialogs, BurstWaiter& waiter, Milliseconds silence)
    : m_dialogs(dialogs), m_waiter(waiter), m_silence(silence),
      m_portSource([] { return PortSettings{}; }) {}

LinkOwner::~LinkOwner() { m_link.ReleasePort(); }

AtResult LinkOwner::AtTransact(std::string_view command, int lenient, int* resultSlot,
                               AtSession* session) {
  // Without a caller's session, the reply lives only for this call and only the result code
  // reaches the caller.
  AtSession own;
  AtSession& s = session ? *session : own;
  s.setCommand(command);
  return AtTransact(s, lenient, resultSlot);
}

void LinkOwner::Interrupt() {
  m_interrupted = true;
  // Waking the engine ends its current wait, so CollectReply rechecks stopRequested without
  // waiting out the deadline.
  m_link.mailbox().wakeEngine();
}

AtResult LinkOwner::AtTransact(AtSession& session, int lenient, int* resultSlot) {
  if (stopRequested()) return kAtFailed;
  // Runs before the connection test, so a vanished device is reopened here rather than timing out.
  ForgetVanishedDevice();
  if (m_connected == 0 && ConnectTa() != 1) return kAtFailed;
  session.responseLength = 0;
  session.response[0] = '\0';
  // Begun before the write, so the watcher holds each burst until the engine takes it.
  const RxMailbox::Transaction transaction(m_link.mailbox());  // ends however the reply ends
  std::string_view command = session.commandText();
  m_link.Write(command.data(), command.size());  // a lost command ends in the silence time-out
  return CollectReply(session, lenient, resultSlot);
}

bool LinkOwner::SendFromTerminal(std::uint8_t byte) {
  ForgetVanishedDevice();
  if (m_connected == 0 && ConnectTa() != 1) return false;
  // Received bytes go on to the terminal without waiting for a transaction.
  m_link.mailbox().endTransaction();
  m_link.Write(&byte, 1);
  return true;
}

AtResult LinkOwner::FailWith(int code, int displayMode, int* resultSlot,
                             std::string_view detail) {
  int answer = ReportError(code, displayMode, detail);
  if (resultSlot) *resultSlot = answer;
  return kAtFailed;
}

AtResult LinkOwner::CollectReply(AtSession& session, int lenient, int* resultSlot) {
  using Clock = RxMailbox::Clock;
  RxMailbox& mailbox = m_link.mailbox();
  // A caller that supplies a result slot gets the start-up quit question, and every other caller
  // gets a message box.
  const int displayMode = resultSlot ? kDisplayStartup : kDisplayMessageBox;
  bool dataSeen = false;
  for (;;) {
    // The deadline restarts after every burst, so the silence time counts from the last data
    // received.
    const Clock::time_point deadline = Clock::now() + m_silence;
    while (!mailbox.ready()) {
      if (stopRequested()) return kAtFailed;
      if (Clock::now() >= deadline)
        return SilenceAccepted(dataSeen, lenient)
                   ? kAtSilence
                   : FailWith(err::kTimeout, displayMode, resultSlot);
      m_waiter.waitForBurst(mailbox, deadline);
    }
    dataSeen = true;
    // A reply that outgrows its buffer is reported with the time-out code.
    if (!AppendBurst(session, mailbox)) return FailWith(err::kTimeout, displayMode, resultSlot);
    // Taken only after copying, because the mailbox data stays valid only while it is ready.
    mailbox.take();
    const int kind = ClassifyResponse(session.responseText(), session.commandText(), lenient != 0);
    if (kind == kNoFinalResult) continue;
    // Kinds 1 and 2 fail with the error-status code. Any other final kind is returned as the
    // result.
    if (kind == 1 || kind == 2) return FailWith(err::kErrorStatus, displayMode, resultSlot);
    return static_cast<AtResult>(kind);
  }
}

bool LinkOwner::SilenceAccepted(bool dataSeen, int lenient) const {
  // Silence is an answer while modes are being restored, while the TA is quiet, or in lenient mode
  // after some data arrived.
  return m_restoringModes || m_quietTa || (dataSeen && lenient);
}

int LinkOwner::ReportError(int code, int displayMode, std::string_view detail) {
  int answer = 0;
  // The answer is 1 only when the start-up question returns 1. A message box always leaves it at
  // 0.
  if (displayMode == kDisplayStartup)
    answer = m_dialogs.askStartupQuit(ErrorMessageText(code), detail) == 1 ? 1 : 0;
  else
    m_dialogs.showMessage(ErrorMessageText(code), detail);
  m_lastErrorCode = code;
  return answer;
}

int LinkOwner::MessageBox(int code, const char* detail) {
  std::string text(ErrorMessageText(code));
  // The detail goes in parentheses straight after the message text.
  if (detail) text += "(" + std::string(detail) + ")";
  return m_dialogs.showMessage(text);
}

int LinkOwner::ExtractField(std::string_view text, std::string_view key, Delimiters delimiters,
                            FieldCheck check, std::string& destination) {
  // Cleared first, so the destination is empty after any failure.
  destination.clear();
  auto value = ExtractFieldValue(text, key, delimiters, check);
  if (!value) {
    ReportError(err::kUnrecognised, kDisplayMessageBox);
    return 0;
  }
  destination = std::move(*value);
  return 1;
}

}  // namespace m2
