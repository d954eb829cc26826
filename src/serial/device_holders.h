#pragma once
// Which other process has a device open. Exclusive mode, flock and lock files keep out
// only the programs that ask for them; minicom as Debian ships it and ModemManager's probes
// take none, and only a walk of /proc/*/fd finds them. We see the descriptors of our own
// user's processes, root sees all.
//
// Not every holder competes for the device. Our own process never does. On a
// pseudo-terminal the process that holds the master side (a /dev/ptmx descriptor whose
// tty-index in /proc/PID/fdinfo is the pty's number) is the device's other end, such as a
// simulator or a test peer, even when it holds the slave as well.
#include <sys/stat.h>
#include <sys/types.h>

namespace m2 {

// The first other process that holds the character device node and is not its other end;
// 0 when there is none (or none that we may see).
pid_t CompetingHolder(const struct stat& node);

}  // namespace m2
