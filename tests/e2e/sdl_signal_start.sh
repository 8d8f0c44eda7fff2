#!/usr/bin/env bash
# A signal that comes while the program starts, before its window is open:
# the program takes it as one that comes later, only with nothing to store
# yet. It ends at once, says why on stderr, dies of that signal (status
# 128 + N) and leaves the card as it was. The start is held where it waits
# longest, in the connection to the display: the display is a listener
# that takes the connection and never answers, so the program is sure to
# be past its first steps and still without a window when the signal
# comes.
#   sdl_signal_start.sh PROGRAM SIGNAL...
set -u
program=$(realpath "$1")
shift
command -v python3 >/dev/null || { echo "python3 is missing (Debian package python3)"; exit 1; }
work=$(mktemp -d)
listener=
trap '[ -n "$listener" ] && kill "$listener" 2>/dev/null; rm -rf "$work"' EXIT
slowdown=${ORBA_TEST_SLOWDOWN:-1}

# An X display that takes connections and never answers: writes its number
# to "display", and "connected" once the program has connected.
python3 -c '
import socket, sys, time
for n in range(150, 400):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        s.bind(("127.0.0.1", 6000 + n))
        break
    except OSError:
        s.close()
else:
    sys.exit("no free display number")
s.listen(4)
open(sys.argv[1] + "/display.tmp", "w").write(str(n))
import os; os.rename(sys.argv[1] + "/display.tmp", sys.argv[1] + "/display")
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    open(sys.argv[1] + "/connected", "w").close()
' "$work" &
listener=$!
until [ -e "$work/display" ]; do
  sleep 0.1
  kill -0 "$listener" 2>/dev/null || { echo "the stand-in display did not start"; exit 1; }
done
display=127.0.0.1:$(cat "$work/display")

result=0
for sig in "$@"; do
  dir="$work/$sig"
  mkdir -p "$dir"
  rm -f "$work/connected"
  (cd "$dir" && exec env -u WAYLAND_DISPLAY DISPLAY="$display" SDL_VIDEODRIVER=x11 "$program" 2> err.txt) &
  pid=$!
  # Each wait is bounded well inside the test's timeout for all three
  # signals, so that a hang is said here, the program killed and the
  # stand-in display ended by the trap, not left to ctest's kill.
  for i in $(seq 1 $((200 * slowdown))); do
    [ -e "$work/connected" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -e "$work/connected" ]; then
    if kill -0 "$pid" 2>/dev/null; then
      echo "$sig: not at the display $((20 * slowdown)) s after the start"; kill -KILL "$pid"
    else
      echo "$sig: the program ended before it reached the display"
    fi
    cat "$dir/err.txt"; result=1; continue
  fi
  kill "-$sig" "$pid"
  # A hang, not a time: the program ends at once or never.
  for i in $(seq 1 $((200 * slowdown))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$sig: still running $((20 * slowdown)) s after SIG$sig during the start"; kill -KILL "$pid"; result=1; continue
  fi
  wait "$pid"; status=$?
  want=$((128 + $(kill -l "$sig")))
  echo "$sig: status $status"
  cat "$dir/err.txt"
  [ "$status" = "$want" ] || { echo "$sig: status $status, not $want"; result=1; }
  grep -q "^SIG$sig: the program is told to end; switching off" "$dir/err.txt" ||
    { echo "$sig: stderr does not say why it ended"; result=1; }
  [ -z "$(ls -A "$dir" | grep -v '^err.txt$')" ] || { echo "$sig: the card was changed:"; ls -A "$dir"; result=1; }
done
exit $result
