// DownloadSender: starting and stopping an update, the fields the display writes, queries.
#include "update/download_sender.h"

#include <string>

#include "update/update_messages.h"
#include "update/xmdm_thread.h"

namespace m2 {
namespace {

constexpr std::array<std::string_view, 10> kStateNames{
    "Idle",      "AwaitStart",          "FirstBlockSent", "BlockSent",    "EotSent",
    "CancelRequested", "CancelledByReceiver", "TransferFailed", "TransferDone", "Stopped"};
// Indexed by the state's value, so the names follow the enum's order; the assertion stops a state
// being added without a name.
static_assert(kStateNames.size() == static_cast<std::size_t>(DownloadSender::State::Stopped) + 1);

}  // namespace

std::string_view DownloadSender::StateName(State state) {
  return kStateNames[static_cast<std::size_t>(state)];
}

DownloadSender::DownloadSender(SenderLink& link, SenderClock& clock)
    : m_link(link), m_clock(clock) {
  // Subscribed for the sender's whole life; the destructor stops the update first, joining the
  // worker and closing the port, and only then unsubscribes.
  m_clock.subscribe(this);
}

DownloadSender::~DownloadSender() {
  Stop();
  m_clock.unsubscribe(this);
}

void DownloadSender::setTrace(std::function<void(std::string_view)> trace) {
  std::lock_guard lock(m_mutex);
  m_trace = std::move(trace);
}

bool DownloadSender::LaunchWorker() {
  auto worker = std::make_unique<CXMdmThread>(this);
  // A worker that fails to start is dropped, so m_worker stays empty and StartUpdate reports
  // kCodeWorker.
  if (!worker->Start()) return false;
  m_worker = std::move(worker);
  return true;
}

// ---- start and stop

int DownloadSender::StartUpdate(int stepMode, const UpdateRequest& request, SenderOwner* owner) {
  // A running update is stopped first, so a second start never leaves two workers or an open port
  // behind.
  if (m_worker) Stop();
  {
    std::lock_guard lock(m_mutex);
    setStateLocked(State::Idle);
    // Any nonzero code from the file returns at once, with the state Idle and no worker or port
    // taken yet.
    if (const int code = m_file.Open(request.path)) return code;
  }
  if (!LaunchWorker()) return kCodeWorker;
  {
    std::lock_guard lock(m_mutex);
    m_stepMode = stepMode;
  }
  // Attached before opening: a start character arriving at once must not be lost.
  m_link.setDataWindow(owner);
  // Only a result of 1 counts as opened; on any other, the data window is detached again so the
  // owner is no longer attached to the link.
  if (m_link.OpenPort(kOwnerId, 0, request.portIndex, request.speedIndex,
                      request.formatIndex) != 1) {
    m_link.setDataWindow(nullptr);
    return kCodePortOpen;
  }
  // The owner and the transfer are set only after the file, worker and port have all succeeded.
  std::lock_guard lock(m_mutex);
  m_owner = owner;
  initTransferLocked();
  wakeWorkerLocked(true);
  return 0;
}

std::string DownloadSender::StartFailureDetail(int code) const {
  switch (code) {
    case kCodeFileNotFound:
    case kCodeFileOpen: {
      std::lock_guard lock(m_mutex);
      return m_file.failureDetail();
    }
    case kCodePortOpen: return m_link.openFailureDetail();
    default: return {};
  }
}

void DownloadSender::Stop() {
  {
    std::lock_guard lock(m_mutex);
    // Signalled under the lock, so a worker sleeping on the condition variable wakes to see the
    // request before Join waits for it.
    m_stopping = true;
    if (m_worker) m_worker->RequestStop();
    m_cv.notify_all();
  }
  if (m_worker) {
    m_worker->Join();
    m_worker.reset();
  }
  // No lock here: the watcher may be inside a chunk, stepping (which now does nothing).
  m_link.setDataWindow(nullptr);
  m_link.ClosePort(kOwnerId);
  std::lock_guard lock(m_mutex);
  m_file.Close();
  m_owner = nullptr;
  m_machine.deadlines = {};  // the timers die with their owner
  setStateLocked(State::Idle);
  m_stepMode = 0;
  // Cleared last, once the machine is back to Idle, so steps act again only on a reset machine.
  m_stopping = false;
}

void DownloadSender::initTransferLocked() {
  Machine& m = m_machine;
  m.eotAcknowledged = false;
  m.cancelStep = CancelStep::AwaitReply;
  m.receiverCancelled = false;
  m.errorReady = false;
  m.errorCode = 0;
  m.deviceGone = m.outcomeUnknown = false;
  m.blockCounter = 0;
  m.answerTimer = Timer::None;
  m.flashWaitStarted = m.tickStarted = false;
  m.flashWaitTime = m.tickTime = Milliseconds{0};
  // Bits 0 and 1 are both set: the receiver may ask to start with either NAK or C.
  m.acceptedStart = 3;
  m.blockType = BlockType::Stx1024;
  m.blockCount = m_file.blockCount();
  setStateLocked(State::AwaitStart);
  startAnswerTimer(Timer::Start, kStartTime);
}

// ---- fields written by the display

DownloadSender::CancelOutcome DownloadSender::RequestCancel() {
  std::lock_guard lock(m_mutex);
  switch (m_machine.state) {
    case State::EotSent:
      // Once the TA has acknowledged EOT it writes its flash ROM and answers nothing, so
      // a cancellation waiting for its next reply would wait for ever.
      if (m_machine.eotAcknowledged) return CancelOutcome::TransferOver;
      // Before the TA's acknowledgement, a cancellation in EotSent proceeds like one during the
      // blocks.
      [[fallthrough]];
    case State::AwaitStart:
    case State::FirstBlockSent:
    case State::BlockSent:
      setStateLocked(State::CancelRequested);
      wakeWorkerLocked(true);
      return CancelOutcome::Requested;
    case State::TransferDone:
      return CancelOutcome::TransferOver;
    case State::Idle:
    case State::CancelRequested:
    case State::CancelledByReceiver:
    case State::TransferFailed:
    case State::Stopped:
      return CancelOutcome::AlreadyEnding;
  }
  return CancelOutcome::AlreadyEnding;
}

void DownloadSender::StopWaiting() {
  std::lock_guard lock(m_mutex);
  setStateLocked(State::Stopped);
}

void DownloadSender::SetFlashWaitTimes(Milliseconds flashWait, Milliseconds tick) {
  std::lock_guard lock(m_mutex);
  m_machine.flashWaitTime = flashWait;
  m_machine.tickTime = tick;
  // The worker is woken so the new times take effect without waiting for its current deadline.
  wakeWorkerLocked(true);
}

void DownloadSender::DeviceGone() {
  std::lock_guard lock(m_mutex);
  Machine& m = m_machine;
  if (m_stopping) return;
  switch (m.state) {
    case State::Idle:
    case State::Stopped:
    case State::CancelledByReceiver:  // its event is on its way
      return;
    case State::TransferFailed:
      // An earlier failure keeps its code; it only gains the device-gone mark and so its detail
      // text.
      break;
    case State::AwaitStart:
    case State::TransferDone:
      m.errorCode = kCodeNoAnswer;
      break;
    case State::EotSent:
      m.errorCode = m.eotAcknowledged ? kCodeNoAnswer : kCodeWriteFailed;
      break;
    case State::FirstBlockSent:
    case State::BlockSent:
    case State::CancelRequested:
      m.errorCode = kCodeWriteFailed;
      break;
  }
  m.deviceGone = true;
  // Unknown whenever EOT was the last frame, acknowledged or not: going away in EotSent before the
  // ACK gives kCodeWriteFailed plus the unknown-outcome text.
  m.outcomeUnknown = m.state == State::EotSent || m.state == State::TransferDone;
  m.errorReady = true;
  setStateLocked(State::TransferFailed);
  // Woken so the failure reaches the owner as event 7 at the worker's next step, rather than at a
  // timer's end.
  wakeWorkerLocked(true);
}

std::string DownloadSender::FailureDetail() const {
  bool gone = false, unknown = false;
  {
    std::lock_guard lock(m_mutex);
    gone = m_machine.deviceGone;
    unknown = m_machine.outcomeUnknown;
  }
  if (!gone) return {};
  // Formed as the device name, a colon, the gone text, then a full stop and the unknown text;
  // without a name, the text starts at the gone text.
  std::string detail = m_link.deviceName();
  if (!detail.empty()) detail += ": ";
  detail += kDeviceGoneText;
  if (unknown) detail += "。" + std::string(kOutcomeUnknownText);
  return detail;
}

// ---- queries

DownloadSender::State DownloadSender::state() const {
  std::lock_guard lock(m_mutex);
  return m_machine.state;
}
bool DownloadSender::eotAcknowledged() const {
  std::lock_guard lock(m_mutex);
  return m_machine.eotAcknowledged;
}
std::uint64_t DownloadSender::blockCount() const {
  std::lock_guard lock(m_mutex);
  return m_machine.blockCount;
}
std::uint64_t DownloadSender::blockCounter() const {
  std::lock_guard lock(m_mutex);
  return m_machine.blockCounter;
}
CheckMode DownloadSender::checkMode() const {
  std::lock_guard lock(m_mutex);
  return m_machine.checkMode;
}
bool DownloadSender::fileOpen() const {
  std::lock_guard lock(m_mutex);
  return m_file.isOpen();
}

void DownloadSender::setStateLocked(State next) {
  const State previous = m_machine.state;
  m_machine.state = next;
  // Entering Stopped ends the answer timer and a started flash wait; the tick timer is left as it
  // is.
  if (next == State::Stopped) {
    killAnswerTimer();
    if (m_machine.flashWaitStarted) killTimer(Timer::FlashWait);
  }
  // Traced only on a real change, so Stop's reset of an idle sender writes nothing.
  if (previous != next && m_trace)
    m_trace(std::string(StateName(previous)) + " -> " + std::string(StateName(next)));
}

}  // namespace m2
