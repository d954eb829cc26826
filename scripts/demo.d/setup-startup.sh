#!/usr/bin/env bash
# M2Setup's start-up error dialog with the whole detail line of the three failures a new user
# meets most: not in the device's group (the fix spelled out), the port held by a second
# M2Setup (its PID and name), and an unplugged adapter behind a /dev/serial/by-id link.
# Sourced by scripts/demo.
caption="$setup_caption"
startup="起動時のエラー：確認"
gui_start
echo "== M2Setup: start-up errors and their detail"

# 1. A user outside the device's group. The simulator's pty gets the group and mode of a
# serial device node; M2Setup runs as nobody, which only works when this demo is root and
# runs its own display.
sim_link=sim-pty sim_start
sim_link=""
if [ "$(id -u)" = 0 ] && [ -n "$xvfb_pid" ]; then
  pty="$(readlink sim-pty)"
  chgrp dialout "$pty" && chmod 660 "$pty"
  ln -s "$pty" COM1
  setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_RUNTIME_DIR HOME=/tmp \
    "$bin/M2Setup" >"$work/M2Setup.out" 2>&1 &
  app_pids+=($!)
  window_wait "$startup"
  shot setup-startup-permission
  keys alt+y
  app_wait_exit M2Setup
  rm COM1
else
  echo "(the permission case needs root and a display of the demo's own: skipped)"
fi

# 2. The port held by a second M2Setup.
ln -s "$(readlink sim-pty)" COM1
app_start M2Setup
window_wait "$caption"
log_wait ATI3
app_start M2Setup
window_wait "$startup"
shot setup-startup-busy
keys alt+y
app_wait_exit M2Setup
window_wait "$caption"
keys Escape
app_wait_exit M2Setup
rm COM1
sim_stop

# 3. An adapter that is not plugged in, behind its by-id name.
ln -s /dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0 COM1
app_start M2Setup
window_wait "$startup"
shot setup-startup-no-device
keys alt+y
app_wait_exit M2Setup
