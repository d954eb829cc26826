/*
 * Runs one update for the dialog. Start asks the sender to begin with this object as owner.
 * Received chunks are stepped into the sender byte by byte, held back once EOT is acknowledged, or
 * collected as the TA's verdict. Sender events move the state from WaitingForTa to Sending to
 * WritingFlash to Done, or to an ending state, and drive the percent. Each change is rendered
 * under m_mutex, and the sender is stopped only after that lock is released.
 */
#include "update/update_progress.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace m2 {
namespace {

// Sent by the TA when it enters its download mode; not an answer to anything of ours.
constexpr std::uint8_t kNakAndCans[] = {0x15, 0x18, 0x18, 0x18, 0x18, 0x18};

// Only the bytes before the first zero byte are compared, so a trailing zero still matches. A
// chunk whose text is longer or shorter than the six bytes does not match.
bool IsNakAndCans(const std::uint8_t* data, int length) {
  const void* zero = std::memchr(data, 0, static_cast<std::size_t>(length));
  const auto text = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data)
                         : static_cast<std::size_t>(length);
  return text == sizeof kNakAndCans && std::memcmp(data, kNakAndCans, text) == 0;
}

}  // namespace

UpdateProgress::UpdateProgress(DownloadSender& sender, ProgressView& view)
    : m_sender(sender), m_view(view) {}

// In Starting the sender was never started by this object, and after close it is already stopped;
// in either case nothing is stopped here.
UpdateProgress::~UpdateProgress() {
  bool stop = false;
  {
    std::lock_guard lock(m_mutex);
    stop = !m_closed && m_state != ProgressState::Starting;
    m_closed = true;
    m_state = ProgressState::Closing;
  }
  if (stop) stopSender();
}

bool UpdateProgress::Start(const UpdateRequest& request) {
  // A sender still running from an earlier update is stopped here, not by StartUpdate under
  // the lock below.
  if (m_sender.workerRunning()) stopSender();
  {
    std::lock_guard lock(m_mutex);
    // Held during the start: chunks and events wait until the state says what they mean.
    const int code = m_sender.StartUpdate(1, request, this);
    if (code == 0) {
      m_state = ProgressState::WaitingForTa;
      m_percent = 0;
      m_percentText.assign(1, '0');  // not = "0": GCC 12 warns falsely (-Wrestrict)
      showStatus(0);
      return true;
    }
    m_view.showStartFailure(UpdateMessageText(code), m_sender.StartFailureDetail(code));
    m_state = ProgressState::Closing;
  }
  close();
  return false;
}

// While the update runs, the button only asks the sender to stop or cancel and the dialog stays
// open. In Sending, a requested cancel waits for the sender's Cancelled event to set the state.
// TransferOver means the file has gone, so the press ends the flash wait instead.
ProgressState UpdateProgress::PressButton() {
  ProgressState pressed;
  {
    std::lock_guard lock(m_mutex);
    pressed = m_state;
    switch (m_state) {
      case ProgressState::WaitingForTa:
        m_sender.StopWaiting();
        m_state = ProgressState::Aborted;
        showStatus(kCodeUserAbort);
        return pressed;
      case ProgressState::Sending:
        switch (m_sender.RequestCancel()) {
          case DownloadSender::CancelOutcome::Requested:
          case DownloadSender::CancelOutcome::AlreadyEnding:
            break;
          case DownloadSender::CancelOutcome::TransferOver:
            m_sender.StopWaiting();
            m_state = ProgressState::Aborted;
            showStatus(kCodeFlashWaitAbort);
            break;
        }
        return pressed;
      case ProgressState::WritingFlash:
        m_sender.StopWaiting();
        m_state = ProgressState::Aborted;
        showStatus(kCodeFlashWaitAbort);
        return pressed;
      case ProgressState::Starting:
      case ProgressState::Done:
      case ProgressState::Aborted:
      case ProgressState::RefusedByTa:
      case ProgressState::Error:
      case ProgressState::Closing:
        m_state = ProgressState::Closing;
        break;
    }
  }
  close();
  return pressed;
}

ProgressState UpdateProgress::PressEscape() {
  ProgressState left;
  {
    std::lock_guard lock(m_mutex);
    left = m_state;
    m_state = ProgressState::Closing;
  }
  close();
  return left;
}

// m_closed makes close run once; the sender stops before closeDialog so that the view's last call
// comes after the stop.
void UpdateProgress::close() {
  {
    std::lock_guard lock(m_mutex);
    if (m_closed) return;
    m_closed = true;
  }
  stopSender();
  m_view.closeDialog();
}

// Stop joins the worker, which may be waiting for m_mutex to deliver an event: stopping
// while this thread holds it would deadlock.
void UpdateProgress::stopSender() {
  assert(!m_mutex.heldByThisThread());
  m_sender.Stop();
}

// Reads m_state without locking: every caller already holds m_mutex.
bool UpdateProgress::running() const {
  return m_state == ProgressState::WaitingForTa || m_state == ProgressState::Sending ||
         m_state == ProgressState::WritingFlash;
}

// ---- received chunks

void UpdateProgress::onRxChunk(const std::uint8_t* data, int length) {
  std::lock_guard lock(m_mutex);
  if (length <= 0) return;
  switch (m_state) {
    case ProgressState::WaitingForTa:
      // The TA's download-mode announcement is dropped whole; any other chunk is stepped.
      if (IsNakAndCans(data, length)) return;
      stepBytes(data, length);
      return;
    case ProgressState::Sending:
      stepBytes(data, length);
      return;
    case ProgressState::WritingFlash:
      verdict(data, static_cast<std::size_t>(length));
      return;
    case ProgressState::Starting:
    case ProgressState::Done:
    case ProgressState::Aborted:
    case ProgressState::RefusedByTa:
    case ProgressState::Error:
    case ProgressState::Closing:
      return;
  }
}

void UpdateProgress::stepBytes(const std::uint8_t* data, int length) {
  // running() is checked per byte because Step delivers the sender's events on this thread, and an
  // event can end the update partway through the chunk.
  for (int i = 0; i < length && running(); ++i) {
    // Bytes after the ACK of EOT are the TA's verdict, not XMODEM: stepping them would
    // lose them. They are kept until event 4, which the worker delivers next.
    if (m_sender.eotAcknowledged()) {
      // From an empty buffer at most kLimit + 1 bytes are kept. The rest of the chunk is neither
      // kept nor stepped.
      const std::size_t room = VerdictCollector::kLimit + 1 - std::min(m_heldBack.size(), VerdictCollector::kLimit);
      m_heldBack.append(reinterpret_cast<const char*>(data + i),
                        std::min(static_cast<std::size_t>(length - i), room));
      return;
    }
    m_sender.Step(data[i]);
  }
}

void UpdateProgress::verdict(const std::uint8_t* data, std::size_t length) {
  // No code yet means the verdict is incomplete and later chunks add to it. A success code fills
  // the bar to 100; any other code ends in Error with that code.
  const std::optional<int> code = m_verdict.append(data, length);
  if (!code) return;
  if (*code == kCodeSuccess) {
    m_sender.StopWaiting();
    raisePercentTo(100);
    m_state = ProgressState::Done;
    showStatus(kCodeSuccess);
    return;
  }
  finish(ProgressState::Error, *code);
}

void UpdateProgress::finish(ProgressState state, int code) {
  m_sender.StopWaiting();
  m_state = state;
  showStatus(code);
}

// ---- sender events

void UpdateProgress::onSenderEvent(SenderEvent event, int code) {
  std::lock_guard lock(m_mutex);
  // An outcome already shown stands; a late event from a step that raced it is dropped.
  if (!running()) return;
  switch (event) {
    case SenderEvent::FirstBlock: {
      const auto blocks = m_sender.blockCount();
      // Rounds up so the sending half needs at most 50 steps. Example: 120 blocks give 3, so 119
      // NextBlock events raise the bar 39 times, and transferAcknowledged then lifts it to 50.
      m_blocksPerPercent = static_cast<int>((blocks + 49) / 50);
      m_percent = 0;
      m_blocksSinceStep = 0;
      m_state = ProgressState::Sending;
      showStatus(0);
      return;
    }
    case SenderEvent::NextBlock:
      if (++m_blocksSinceStep >= m_blocksPerPercent) {
        m_blocksSinceStep = 0;
        // The bar stops at 50 here; the other half belongs to the flash write.
        if (m_percent < 50) percentStep();
      }
      return;
    case SenderEvent::EotAcknowledged:
      transferAcknowledged();
      return;
    case SenderEvent::Cancelled:
      m_state = ProgressState::Aborted;
      showStatus(code);
      return;
    case SenderEvent::ReceiverCancelled:
      m_state = ProgressState::RefusedByTa;
      showStatus(code);
      return;
    case SenderEvent::Failed:
      m_state = ProgressState::Error;
      m_detail = m_sender.FailureDetail();
      showStatus(code);
      return;
    case SenderEvent::FlashTick:
      // One percent per tick of the sender's tick timer, capped at 100.
      if (m_percent < 100) percentStep();
      return;
  }
}

// The TA has the whole file and writes its flash ROM; text it sent meanwhile is its verdict.
void UpdateProgress::transferAcknowledged() {
  // The flash-wait times are set here so that the sender's TransferDone step starts its timers.
  // The collector is cleared before the held-back text is replayed into it.
  raisePercentTo(50);
  m_sender.SetFlashWaitTimes(kFlashWaitTime, kTickTime);
  m_state = ProgressState::WritingFlash;
  m_verdict.clear();
  showStatus(0);
  if (!m_heldBack.empty()) {
    // A moved-from string is valid but unspecified, so it is cleared explicitly for the next
    // update.
    const std::string held = std::move(m_heldBack);
    m_heldBack.clear();
    verdict(reinterpret_cast<const std::uint8_t*>(held.data()), held.size());
  }
}

void UpdateProgress::onDeviceGone() {
  std::lock_guard lock(m_mutex);
  // A device lost after the update ended changes nothing.
  if (running()) m_sender.DeviceGone();
}

// ---- display

void UpdateProgress::showStatus(int code) {
  switch (m_state) {
    case ProgressState::WaitingForTa:
    case ProgressState::Sending:
    case ProgressState::WritingFlash:
    case ProgressState::Done:
      m_message = ProgressTextOf(m_state);
      break;
    case ProgressState::Aborted:
    case ProgressState::RefusedByTa:
    case ProgressState::Error:
      m_message = UpdateMessageText(code);
      break;
    case ProgressState::Starting:
    case ProgressState::Closing:
      m_message = {};
      break;
  }
  // Sending and WritingFlash keep the button text they had, so "中止" stays until an ending state
  // sets "終了".
  if (m_state == ProgressState::WaitingForTa) m_buttonText = kButtonAbort;
  if (m_state == ProgressState::Done || m_state == ProgressState::Aborted ||
      m_state == ProgressState::RefusedByTa || m_state == ProgressState::Error)
    m_buttonText = kButtonClose;
  render();
}

// Each step renders once, so raising 0 to 50 renders 50 times.
void UpdateProgress::percentStep() {
  ++m_percent;
  m_percentText = std::to_string(m_percent);
  render();
}

void UpdateProgress::raisePercentTo(int target) {
  while (m_percent < target) percentStep();
}

void UpdateProgress::render() {
  m_view.render({m_state, m_message, m_percentText, m_buttonText, m_percent, m_detail});
}

// ---- queries

ProgressState UpdateProgress::state() const {
  // Locked because the user's thread reads these while the watcher and worker change them.
  std::lock_guard lock(m_mutex);
  return m_state;
}
int UpdateProgress::percent() const {
  std::lock_guard lock(m_mutex);
  return m_percent;
}
std::string UpdateProgress::message() const {
  std::lock_guard lock(m_mutex);
  return std::string(m_message);
}
std::string UpdateProgress::buttonText() const {
  std::lock_guard lock(m_mutex);
  return std::string(m_buttonText);
}
std::string UpdateProgress::detail() const {
  std::lock_guard lock(m_mutex);
  return m_detail;
}
int UpdateProgress::blocksPerPercent() const {
  std::lock_guard lock(m_mutex);
  return m_blocksPerPercent;
}
bool UpdateProgress::closed() const {
  std::lock_guard lock(m_mutex);
  return m_closed;
}

}  // namespace m2
