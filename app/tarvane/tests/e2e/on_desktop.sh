#!/usr/bin/env bash
# Runs a command on a private X display managed by the openbox window manager,
# so the editor's window is placed, activated, maximised and minimised as on a
# desktop: transient dialogs, focus hand-back and window states come from a
# real window manager rather than from the offscreen platform.
#
#   on_desktop.sh [--size WxH] COMMAND [ARG...]
set -euo pipefail
size=1600x1000
if [ "${1:-}" = "--size" ]; then size=$2; shift 2; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvane-desktop.XXXXXX")
xpid=""; wpid=""
cleanup() {
  [ -n "$wpid" ] && kill "$wpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# connections, so parallel runs never race for one.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
# Up to 60 s each: a display and a window manager start slowly on a loaded machine.
for _ in $(seq 1200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "on_desktop: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# The window manager is ready once it has announced itself on the root window.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Up to 60 s a start; one that ends before it announces itself is started
# again (twice at most), with what it said kept for the failure's message.
ready=""
for attempt in 1 2 3; do
  HOME="$work" openbox >"$work/openbox.log" 2>&1 &
  wpid=$!
  for _ in $(seq 1200); do
    if wm_ready; then ready=1; break; fi
    kill -0 "$wpid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$ready" ] && break
  kill "$wpid" 2>/dev/null || true
  wait "$wpid" 2>/dev/null || true
  echo "on_desktop: openbox did not start (attempt $attempt):" >&2
  sed 's/^/    /' "$work/openbox.log" >&2
done
[ -n "$ready" ] || { echo "on_desktop: openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
"$@"
