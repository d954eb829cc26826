/*
 * Explains why a serial device did not open and turns the explanation into text for the user.
 * ExplainOpenFailure stats the node and, by cause, records its group and whether that group may
 * read and write it, or looks up the PID holding it and that program's name. OpenFailureReason
 * starts from a per-cause text, adds the system's error message, then adds group advice or the
 * holder. OpenFailureDetail puts the user-facing device name in front.
 */
#include "serial/open_failure.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "serial/device_holders.h"

namespace m2 {
namespace {

struct CauseRow {
  OpenError cause;
  const char* text;
};
// Rows are indexed by the numeric OpenError value, so their order must match the enum. The
// static_assert checks only the last row.
constexpr std::array<CauseRow, 6> kCauseTexts{{
    {OpenError::None, ""},
    {OpenError::NoDevice, "ﾃﾞﾊﾞｲｽがありません"},
    {OpenError::PermissionDenied, "ｱｸｾｽ権がありません"},
    {OpenError::Busy, "他のﾌﾟﾛｸﾞﾗﾑが使用中です"},
    {OpenError::NotSerial, "ｼﾘｱﾙﾃﾞﾊﾞｲｽではありません"},
    {OpenError::LineRefused, "通信条件を設定できません"},
}};
static_assert(kCauseTexts.back().cause == OpenError::LineRefused, "rows follow OpenError");

// Returns an empty name when the process's comm file cannot be read.
std::string ProgramName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The kernel's record of flock()s: "1: FLOCK  ADVISORY  WRITE 1234 00:05:3 0 EOF".
pid_t FlockHolder(const struct stat& node) {
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string index, kind, mode, access, device;
    long pid = 0;
    // From "1: FLOCK  ADVISORY  WRITE 1234 00:05:3", this reads the PID 1234 and the device field
    // "00:05:3". Lines that fail to parse or are not FLOCK are skipped.
    if (!(fields >> index >> kind >> mode >> access >> pid >> device) || kind != "FLOCK") continue;
    unsigned devMajor = 0, devMinor = 0;
    unsigned long inode = 0;
    // Major and minor are hexadecimal and the inode decimal, so "00:05:3" gives major 0, minor 5,
    // inode 3. All three must match the stat of the node.
    if (std::sscanf(device.c_str(), "%x:%x:%lu", &devMajor, &devMinor, &inode) == 3 &&
        inode == node.st_ino && devMajor == major(node.st_dev) && devMinor == minor(node.st_dev))
      return static_cast<pid_t>(pid);
  }
  // 0 when no line matches or the lock table cannot be read.
  return 0;
}

}  // namespace

void ExplainOpenFailure(OpenFailure& failure, pid_t knownHolder) {
  struct stat node{};
  const bool found = ::stat(failure.path.c_str(), &node) == 0;
  switch (failure.cause) {
    case OpenError::PermissionDenied:
      // Without a successful stat, the group stays empty and no advice is added later.
      if (!found) break;
      // Falls back to the numeric gid when the group has no name.
      if (const group* g = ::getgrgid(node.st_gid))
        failure.group = g->gr_name;
      else
        failure.group = std::to_string(node.st_gid);
      // Group 0 never counts, and the group needs both read and write bits.
      failure.groupMayOpen =
          node.st_gid != 0 && (node.st_mode & S_IRGRP) && (node.st_mode & S_IWGRP);
      break;
    case OpenError::Busy:
      // Sources are tried in order: the caller's PID, then the flock table, then CompetingHolder
      // for character devices only.
      failure.holder = knownHolder;
      if (!failure.holder && found) failure.holder = FlockHolder(node);
      if (!failure.holder && found && S_ISCHR(node.st_mode)) failure.holder = CompetingHolder(node);
      if (failure.holder) failure.holderName = ProgramName(failure.holder);
      break;
    case OpenError::None:
    case OpenError::NoDevice:
    case OpenError::NotSerial:
    case OpenError::LineRefused: break;
  }
}

std::string OpenFailureDetail(const OpenFailure& failure) {
  if (failure.cause == OpenError::None) return {};
  return failure.name + ": " + OpenFailureReason(failure);
}

std::string OpenFailureReason(const OpenFailure& failure) {
  // Indexes the table by the enum value.
  std::string line = kCauseTexts[static_cast<std::size_t>(failure.cause)].text;
  // The system's own words too: they are what people search for.
  if (failure.sysError != 0) line += std::string(" (") + std::strerror(failure.sysError) + ")";
  switch (failure.cause) {
    case OpenError::PermissionDenied:
      // Advice is given only when ExplainOpenFailure found the node's group.
      if (failure.group.empty()) break;
      if (failure.groupMayOpen)
        line += "。ﾕｰｻﾞｰを " + failure.group + " ｸﾞﾙｰﾌﾟに加えて (sudo usermod -aG " +
                failure.group + " $USER) ﾛｸﾞｲﾝし直してください";
      else
        line += "。ｸﾞﾙｰﾌﾟ " + failure.group + " にも読み書きの権利がありません";
      break;
    case OpenError::Busy:
      // The PID is shown only when a holder was found, and the program name only when it could be
      // read.
      if (failure.holder)
        line += " (PID " + std::to_string(failure.holder) +
                (failure.holderName.empty() ? "" : " " + failure.holderName) + ")";
      break;
    case OpenError::None:
    case OpenError::NoDevice:
    case OpenError::NotSerial:
    case OpenError::LineRefused: break;
  }
  return line;
}

}  // namespace m2
