// DownloadSender: the four timers as deadlines on the clock, and the worker that sleeps
// until the earliest of them or until a step leaves work for it.
#include "update/download_sender.h"

namespace m2 {

void DownloadSender::WorkerLoop(std::stop_token stop) {
  std::unique_lock lock(m_mutex);
  while (!stop.stop_requested()) {
    m_workerWake = false;
    expireTimersLocked();
    const bool active = m_stepMode == 1 && !m_stopping && m_machine.state != State::Idle &&
                        m_machine.state != State::Stopped;
    if (active) {
      const Machine before = m_machine;
      Notifications out;
      stepLocked(0, out);
      if (out.count > 0) {
        lock.unlock();
        deliver(out);
        lock.lock();
        continue;
      }
      if (!(before == m_machine)) continue;
    }
    const time_point deadline = earliestDeadlineLocked();
    m_workerSleeping = true;
    m_workerDeadline = deadline;
    while (!m_workerWake && !stop.stop_requested() && m_clock.now() < deadline)
      m_clock.waitUntil(m_cv, lock, deadline);
    m_workerSleeping = false;
  }
}

void DownloadSender::onClockAdvanced() {
  std::lock_guard lock(m_mutex);
  wakeWorkerLocked(true);
}

// Whether the timer started. Asking clears the time-out flag (Tick: sets tick running) even
// when it does not start: with a time of 0, or without an owner to report to.
bool DownloadSender::startTimer(Timer timer, Milliseconds time) {
  Machine& m = m_machine;
  if (timer == Timer::Tick)
    m.tickRunning = true;
  else
    m.timeoutFlag = false;
  if (time.count() == 0 || !m_owner) return false;
  m.deadlines[static_cast<std::size_t>(timer)] = m_clock.now() + time;
  return true;
}

void DownloadSender::startAnswerTimer(Timer timer, Milliseconds time) {
  m_machine.answerTimer = startTimer(timer, time) ? timer : Timer::None;
}

void DownloadSender::killTimer(Timer timer) {
  m_machine.deadlines[static_cast<std::size_t>(timer)].reset();
}

void DownloadSender::killAnswerTimer() {
  if (m_machine.answerTimer != Timer::None) killTimer(m_machine.answerTimer);
}

void DownloadSender::expireTimersLocked() {
  Machine& m = m_machine;
  const time_point now = m_clock.now();
  for (const Timer timer : {Timer::Start, Timer::Reply, Timer::FlashWait, Timer::Tick}) {
    auto& deadline = m.deadlines[static_cast<std::size_t>(timer)];
    if (!deadline || *deadline > now) continue;
    deadline.reset();
    if (timer == Timer::Tick)
      m.tickRunning = false;
    else
      m.timeoutFlag = true;
  }
}

DownloadSender::time_point DownloadSender::earliestDeadlineLocked() const {
  time_point earliest = time_point::max();
  for (const auto& deadline : m_machine.deadlines)
    if (deadline && *deadline < earliest) earliest = *deadline;
  return earliest;
}

// Whether a step with no byte would change anything now. Another thread's step wakes the
// sleeping worker only then, or when a timer now ends earlier than the worker's sleep.
bool DownloadSender::needsNoByteStepLocked() const {
  const Machine& m = m_machine;
  if (m_stepMode != 1) return false;
  switch (m.state) {
    case State::Idle:
    case State::Stopped:
      return false;
    case State::AwaitStart:
    case State::FirstBlockSent:
    case State::BlockSent:
      return m.timeoutFlag;
    case State::EotSent:
      return m.timeoutFlag || m.eotAcknowledged;
    case State::CancelRequested:
      return m.timeoutFlag || m.cancelStep == CancelStep::Confirmed;
    case State::CancelledByReceiver:
      return m.timeoutFlag || m.receiverCancelled;
    case State::TransferFailed:
      return m.timeoutFlag || m.errorReady;
    case State::TransferDone:
      return m.timeoutFlag || flashWaitNeedsStepLocked();
  }
  return false;
}

// In TransferDone: a timer still to be started (its time is now set), or a tick to report.
bool DownloadSender::flashWaitNeedsStepLocked() const {
  const Machine& m = m_machine;
  const bool flashWaitToStart = !m.flashWaitStarted && m.flashWaitTime.count() != 0;
  const bool tickToStart = !m.tickStarted && m.tickTime.count() != 0;
  return flashWaitToStart || !m.tickRunning || tickToStart;
}

void DownloadSender::wakeWorkerLocked(bool always) {
  if (!m_workerSleeping) return;  // a running worker looks again before it sleeps
  if (always || needsNoByteStepLocked() || earliestDeadlineLocked() < m_workerDeadline) {
    m_workerWake = true;
    m_cv.notify_all();
  }
}

}  // namespace m2
