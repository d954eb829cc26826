/*
 * A watcher thread reads SIGINT and SIGTERM from a signalfd, and it leaves when the jthread's stop
 * request writes to an eventfd.
 */
#include "cli/interrupt_watcher.h"

#include "cli/cli_context.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <stop_token>
#include <utility>

namespace m2::cli {

InterruptWatcher::InterruptWatcher(LinkOwner& owner) : m_owner(owner) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  m_signals.reset(::signalfd(-1, &set, SFD_CLOEXEC));
  m_wake.reset(::eventfd(0, EFD_CLOEXEC));
  // When either descriptor failed, no thread starts, and the signals stay blocked with nothing
  // reading them.
  if (m_signals && m_wake)
    m_thread = std::jthread([this](std::stop_token token) { run(std::move(token)); });
}

void InterruptWatcher::run(std::stop_token token) {
  // The poll below waits with no timeout, so the stop request has to write to the eventfd to end
  // that wait.
  const std::stop_callback wake(token, [this] {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_wake.get(), &one, sizeof one);
  });
  for (int taken = 0; !token.stop_requested();) {
    pollfd fds[2] = {{m_signals.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;  // EINTR
    if (fds[1].revents) return;
    signalfd_siginfo info{};
    if (::read(m_signals.get(), &info, sizeof info) != sizeof info) continue;
    if (++taken == 1) {
      std::fputs("m2ctl: interrupted; leaving the TA (Ctrl-C again stops at once)\n", stderr);
      m_owner.Interrupt();
      continue;
    }
    // _exit skips destructors and the link owner's normal leaving, so exclusivity is dropped here
    // first.
    m_owner.link().DropExclusivity();
    std::fputs("m2ctl: stopped\n", stderr);
    ::_exit(kExitFailure);
  }
}

}  // namespace m2::cli
