#include "serial/device_holders.h"

#include <dirent.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace m2 {
namespace {

// Pty slaves: eight majors from 136 (UNIX98_PTY_SLAVE_MAJOR), 256 minors each; a newer
// kernel numbers them all under 136 with wider minors, which the same sum covers.
constexpr unsigned kPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;
const dev_t kPtmx = makedev(5, 2);  // /dev/ptmx and /dev/pts/ptmx

using Dir = std::unique_ptr<DIR, int (*)(DIR*)>;
Dir OpenDir(const std::string& path) { return Dir(::opendir(path.c_str()), ::closedir); }

std::optional<long> PtyIndex(dev_t rdev) {
  const unsigned m = major(rdev);
  if (m < kPtySlaveMajor || m >= kPtySlaveMajor + kPtySlaveMajors) return std::nullopt;
  return static_cast<long>(m - kPtySlaveMajor) * 256 + static_cast<long>(minor(rdev));
}

// The pty number of a master descriptor; none when the kernel does not tell it.
std::optional<long> MasterIndex(const std::string& fdinfo) {
  std::ifstream in(fdinfo);
  constexpr std::string_view kKey = "tty-index:";
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(kKey)) return std::strtol(line.c_str() + kKey.size(), nullptr, 10);
  return std::nullopt;
}

struct Holding {
  bool device = false;  // has the node open
  bool master = false;  // holds the master side of the pty behind it
};

Holding HoldingOf(const std::string& procDir, dev_t device, std::optional<long> pty) {
  Holding h;
  Dir fds = OpenDir(procDir + "/fd");
  if (!fds) return h;
  while (dirent* f = ::readdir(fds.get())) {
    if (f->d_name[0] == '.') continue;
    const std::string fd = procDir + "/fd/" + f->d_name;
    // Only device nodes are looked at: a file on a hung network file system is never
    // stat()ed.
    char target[16];
    const ssize_t n = ::readlink(fd.c_str(), target, sizeof target);
    if (n < 5 || std::string_view(target, 5) != "/dev/") continue;
    struct stat st{};
    if (::stat(fd.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
    if (st.st_rdev == device)
      h.device = true;
    else if (pty && st.st_rdev == kPtmx)
      // A kernel that does not give the number leaves it open: the benefit of the doubt.
      h.master = h.master || MasterIndex(procDir + "/fdinfo/" + f->d_name).value_or(*pty) == *pty;
  }
  return h;
}

}  // namespace

pid_t CompetingHolder(const struct stat& node) {
  Dir proc = OpenDir("/proc");
  if (!proc) return 0;
  const std::optional<long> pty = PtyIndex(node.st_rdev);
  const pid_t self = ::getpid();
  while (dirent* e = ::readdir(proc.get())) {
    const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
    if (pid <= 0 || pid == self) continue;
    const Holding h = HoldingOf("/proc/" + std::string(e->d_name), node.st_rdev, pty);
    if (h.device && !h.master) return pid;
  }
  return 0;
}

}  // namespace m2
