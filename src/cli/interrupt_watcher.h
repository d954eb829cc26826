#pragma once
// Ctrl-C and SIGTERM while an m2ctl command talks to the TA. The first interrupts the link
// owner: the command stops at its current transaction and leaves the TA as it always does
// (result-code modes given back, bounded by the silence time; port closed, lock removed). A
// second ends the program at once, with the port's exclusive mode and lock file cleared.
//
// Both signals are blocked from construction on and read from a signalfd on a thread of
// its own; construct it before any other thread starts, so that every thread inherits the
// blocked mask. They stay blocked after destruction: the program is ending then.
#include <signal.h>

#include <thread>

#include "serial/link_owner.h"
#include "serial/unique_fd.h"

namespace m2::cli {

class InterruptWatcher {
 public:
  explicit InterruptWatcher(LinkOwner& owner);
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

 private:
  void run(std::stop_token token);

  LinkOwner& m_owner;
  UniqueFd m_signals;
  UniqueFd m_wake;  // eventfd: a stop request wakes the thread's poll with it
  std::jthread m_thread;  // last: stopped and joined before the descriptors close
};

}  // namespace m2::cli
