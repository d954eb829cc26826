// DownloadSender: one step of the machine, by the answer received (or none), and the
// delivery of the events it queues. A step first lets an expired timer end the transfer,
// then hands the answer to the handler of the current state; every state change goes
// through setStateLocked.
#include "update/download_sender.h"

#include "update/update_messages.h"

namespace m2 {

int DownloadSender::Step(std::uint8_t byte) {
  Notifications out;
  int result = 0;
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return 0;
    result = stepLocked(byte, out);
    wakeWorkerLocked(false);
  }
  deliver(out);
  return result;
}

int DownloadSender::stepLocked(std::uint8_t byte, Notifications& out) {
  expireTimersLocked();
  m_waitsWithoutTimer = false;
  timeoutLocked();
  const int result = dispatchLocked(AnswerOf(byte), out);
  endStepLocked(result);
  return result;
}

DownloadSender::Answer DownloadSender::AnswerOf(std::uint8_t byte) {
  switch (byte) {
    case xmodem::ACK: return Answer::Ack;
    case xmodem::NAK: return Answer::Nak;
    case xmodem::C: return Answer::C;
    case xmodem::CAN: return Answer::Can;
    default: return Answer::Other;  // no byte (0), or one that answers nothing
  }
}

// An expired timer fails the transfer with the code of what was awaited. A sender that has
// stopped reports nothing more, however late a timer fires.
void DownloadSender::timeoutLocked() {
  Machine& m = m_machine;
  if (!m.timeoutFlag) return;
  switch (m.state) {
    case State::Idle:
    case State::Stopped:
    case State::TransferFailed:
      return;
    case State::AwaitStart:
    case State::TransferDone:
      m.errorCode = kCodeNoAnswer;  // the TA's start request, or its flash-write verdict
      break;
    case State::FirstBlockSent:
    case State::BlockSent:
    case State::EotSent:
    case State::CancelRequested:
    case State::CancelledByReceiver:
      m.errorCode = kCodeReplyTimeout;
      break;
  }
  m.errorReady = true;
  setStateLocked(State::TransferFailed);
}

int DownloadSender::dispatchLocked(Answer answer, Notifications& out) {
  switch (m_machine.state) {
    case State::Idle: return 0;
    case State::AwaitStart: return onAwaitStart(answer, out);
    case State::FirstBlockSent:
    case State::BlockSent: return onBlockSent(answer, out);
    case State::EotSent: return onEotSent(answer, out);
    case State::CancelRequested: return onCancelRequested(answer, out);
    case State::CancelledByReceiver: return onCancelledByReceiver(out);
    case State::TransferFailed: return onTransferFailed(answer, out);
    case State::TransferDone: return onTransferDone(out);
    case State::Stopped: return onStopped();
  }
  return 0;
}

void DownloadSender::endStepLocked(int result) {
  Machine& m = m_machine;
  if (result != 0 && m.errorCode == 0) m.errorCode = result;  // the first error wins
  if (result == kCodeWriteFailed && m_link.deviceGone()) m.deviceGone = true;
  // A frame that needed a reply could not be written and no reply timer runs: waiting
  // would never end, so the first error recorded is reported now.
  if (m_waitsWithoutTimer && m.state != State::Stopped && m.state != State::Idle) {
    m.errorReady = true;
    setStateLocked(State::TransferFailed);
  }
}

// A NAK in checksum mode or a C in CRC mode asks for the block again; the other of the two
// neither repeats nor acknowledges it.
bool DownloadSender::asksRepeat(Answer answer) const {
  const CheckMode mode = m_machine.checkMode;
  return (answer == Answer::Nak && mode == CheckMode::Checksum) ||
         (answer == Answer::C && mode == CheckMode::Crc16);
}

// ---- one handler per state

int DownloadSender::onAwaitStart(Answer answer, Notifications& out) {
  Machine& m = m_machine;
  switch (answer) {
    case Answer::Nak:
      if (!(m.acceptedStart & 1)) return 0;
      m.checkMode = CheckMode::Checksum;
      return sendNext(State::FirstBlockSent, out);
    case Answer::C:
      if (!(m.acceptedStart & 2)) return 0;
      m.checkMode = CheckMode::Crc16;
      return sendNext(State::FirstBlockSent, out);
    case Answer::Can:
      receiverCancel();
      return 0;
    case Answer::Ack:
    case Answer::Other:
      return 0;
  }
  return 0;
}

int DownloadSender::onBlockSent(Answer answer, Notifications& out) {
  switch (answer) {
    case Answer::Ack:
      return sendNext(State::BlockSent, out);
    case Answer::Nak:
    case Answer::C:
      if (!asksRepeat(answer)) return 0;
      return send(m_machine.blockType == BlockType::Stx1024 ? xmodem::STX : xmodem::SOH, true,
                  true, out);
    case Answer::Can:
      receiverCancel();
      return 0;
    case Answer::Other:
      return 0;
  }
  return 0;
}

int DownloadSender::onEotSent(Answer answer, Notifications& out) {
  Machine& m = m_machine;
  if (m.eotAcknowledged) {
    notify(SenderEvent::EotAcknowledged, 0, out);
    setStateLocked(State::TransferDone);
    return 0;
  }
  switch (answer) {
    case Answer::Ack:
      killAnswerTimer();
      m.eotAcknowledged = true;
      return 0;
    case Answer::Nak:
      return send(xmodem::EOT, true, true, out);
    case Answer::Can:
      receiverCancel();
      return 0;
    case Answer::C:
    case Answer::Other:
      return 0;
  }
  return 0;
}

int DownloadSender::onCancelRequested(Answer answer, Notifications& out) {
  Machine& m = m_machine;
  switch (m.cancelStep) {
    case CancelStep::AwaitReply:
      return onCancelAwaitingReply(answer, out);
    case CancelStep::AwaitCan:
      if (answer == Answer::Can) {
        killAnswerTimer();
        m.cancelStep = CancelStep::Confirmed;
      }
      return 0;
    case CancelStep::Confirmed:
      notify(SenderEvent::Cancelled, kCodeUserAbort, out);
      setStateLocked(State::Stopped);
      return 0;
  }
  return 0;
}

// The receiver's reply to the frame in flight is answered with CAN CAN CAN instead of the
// next frame.
int DownloadSender::onCancelAwaitingReply(Answer answer, Notifications& out) {
  switch (answer) {
    case Answer::Nak:
    case Answer::C:
      if (!asksRepeat(answer)) return 0;
      [[fallthrough]];
    case Answer::Ack:
      m_machine.cancelStep = CancelStep::AwaitCan;
      return send(xmodem::CAN, true, true, out);
    case Answer::Can:
      receiverCancel();
      return 0;
    case Answer::Other:
      return 0;
  }
  return 0;
}

int DownloadSender::onCancelledByReceiver(Notifications& out) {
  if (m_machine.receiverCancelled) {
    notify(SenderEvent::ReceiverCancelled, kCodeCancelledByTa, out);
    setStateLocked(State::Stopped);
  }
  return 0;
}

int DownloadSender::onTransferFailed(Answer answer, Notifications& out) {
  Machine& m = m_machine;
  if (m.errorReady) {
    notify(SenderEvent::Failed, m.errorCode, out);
    setStateLocked(State::Stopped);
    return 0;
  }
  switch (answer) {
    case Answer::Can:
      killAnswerTimer();
      m.errorReady = true;
      return 0;
    case Answer::Ack:
    case Answer::Nak:
    case Answer::C:
    case Answer::Other:
      // After a failed block read the receiver may never send its CAN: the reply timer
      // ends the wait and the read failure is reported.
      if (m.timeoutFlag) m.errorReady = true;
      return 0;
  }
  return 0;
}

// The TA writes its flash ROM: the overall limit runs from the first step here, and a tick
// is reported each time the tick timer has run out.
int DownloadSender::onTransferDone(Notifications& out) {
  Machine& m = m_machine;
  if (!m.flashWaitStarted) m.flashWaitStarted = startTimer(Timer::FlashWait, m.flashWaitTime);
  if (m.tickStarted) {
    if (m.tickRunning) return 0;
    notify(SenderEvent::FlashTick, 0, out);
  }
  m.tickStarted = startTimer(Timer::Tick, m.tickTime);
  return 0;
}

int DownloadSender::onStopped() {
  killAnswerTimer();
  if (m_machine.flashWaitStarted) killTimer(Timer::FlashWait);
  return 0;
}

// ---- leaving the transfer, and events

void DownloadSender::receiverCancel() {
  setStateLocked(State::CancelledByReceiver);
  m_machine.receiverCancelled = true;
  Notifications none;
  send(xmodem::CAN, false, false, none);
}

void DownloadSender::notify(SenderEvent event, int code, Notifications& out) {
  if (!m_owner || out.count == static_cast<int>(out.items.size())) return;
  out.items[static_cast<std::size_t>(out.count++)] = {m_owner, event, code};
}

void DownloadSender::deliver(const Notifications& out) {
  for (int i = 0; i < out.count; ++i) {
    if (m_stopping) return;
    const Notification& n = out.items[static_cast<std::size_t>(i)];
    n.owner->onSenderEvent(n.event, n.code);
  }
}

}  // namespace m2
