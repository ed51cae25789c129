#!/usr/bin/env bash
# Runs a command as a desktop session with assistive technology does: a
# private session bus, an X display, and the accessibility bus with its
# registry. The editor's bridge to the accessibility bus is switched on as it
# is when a screen reader asks for it.
#
#   with_accessibility_bus.sh COMMAND [ARG...]
set -euo pipefail
if [ -z "${TARVANE_ACCESSIBILITY_SESSION:-}" ]; then
  exec env TARVANE_ACCESSIBILITY_SESSION=1 dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvane-a11y.XXXXXX")
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# Xvfb picks a free display itself and writes its number once it accepts
# connections, so parallel runs never race for one.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
# Up to 60 s: a display starts slowly on a loaded machine.
for _ in $(seq 1200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "with_accessibility_bus: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# The accessibility bus starts when it is first asked for; ask before the
# editor starts, so that its bridge finds the bus at once. The tests keep the
# session bus when TARVANE_ACCESSIBILITY_SESSION is set.
# The session bus starts the accessibility bus's launcher with its own
# environment, which lacks this session's runtime folder: the launcher would
# then put its socket in ~/.cache/at-spi, shared by every session of the user,
# and a second session running at the same time would take this one's bus.
dbus-update-activation-environment XDG_RUNTIME_DIR DISPLAY
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
"$@"
