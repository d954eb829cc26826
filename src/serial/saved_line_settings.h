#pragma once
// The line settings a tty had before we configured it, given back to it when this owner is
// reset or destroyed, so that no path that closes the port can forget them. It holds the
// descriptor's number only: the descriptor's owner must outlive it (declare it first).
#include <termios.h>

#include <utility>

namespace m2 {

class SavedLineSettings {
 public:
  SavedLineSettings() = default;
  SavedLineSettings(int fd, const termios& saved) : m_fd(fd), m_saved(saved) {}
  SavedLineSettings(SavedLineSettings&& other) noexcept
      : m_fd(std::exchange(other.m_fd, -1)), m_saved(other.m_saved) {}
  SavedLineSettings& operator=(SavedLineSettings&& other) noexcept {
    if (this != &other) {
      reset();
      m_fd = std::exchange(other.m_fd, -1);
      m_saved = other.m_saved;
    }
    return *this;
  }
  SavedLineSettings(const SavedLineSettings&) = delete;
  SavedLineSettings& operator=(const SavedLineSettings&) = delete;
  ~SavedLineSettings() { reset(); }

  // Gives the settings back now (once); afterwards this holds nothing.
  void reset() {
    if (m_fd >= 0) ::tcsetattr(std::exchange(m_fd, -1), TCSANOW, &m_saved);
  }

 private:
  int m_fd = -1;
  termios m_saved{};
};

}  // namespace m2
