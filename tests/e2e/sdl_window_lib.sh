# What the real-window tests share, sourced by the shell that runs under the
# virtual X server: the program started in the background, its window found
# and its pixels read. Each wait is for what the firmware shows, not for a
# time: a loaded machine or a sanitizer build is slow, not wrong; a hang is
# left to the test's timeout.

# require_window_tools XVFB_RUN: ends the script, naming the package, when
# a tool the window tests drive the program with is missing.
require_window_tools() {
  local tool
  for tool in "$1:xvfb" xdotool:xdotool xwd:x11-apps python3:python3; do
    if ! command -v "${tool%%:*}" >/dev/null; then
      echo "${tool%%:*} is missing (Debian package ${tool#*:}; scripts/setup-deps.sh installs it)"
      exit 1
    fi
  done
}

# start_program COMMAND...: runs it with stderr to err.txt; sets pid.
start_program() {
  "$@" 2> err.txt & pid=$!
}

# Ends the test when the program has ended though it should not have.
alive() { kill -0 "$pid" 2>/dev/null || { echo "the program ended on its own"; cat err.txt; exit 1; }; }

# The pixels of the window from X0,Y0 to X1,Y1 as RRGGBB words.
pixels() {
  xwd -silent -id "$wid" 2>/dev/null | python3 -c "
import struct, sys
d = sys.stdin.buffer.read()
if len(d) < 100: sys.exit(0)
f = struct.unpack('>25I', d[:100])
start, order, bpp, bpl = f[0] + 12 * f[19], f[7], f[11] // 8, f[12]
x0, y0, x1, y1 = map(int, sys.argv[1:5])
words = []
for y in range(y0, y1 + 1):
    for x in range(x0, x1 + 1):
        o = start + y * bpl + x * bpp
        words.append('%06X' % (int.from_bytes(d[o:o + bpp], 'little' if order == 0 else 'big') & 0xFFFFFF))
print(' '.join(words))" "$@"
}

# A checksum of the whole window's pixels, for telling whether it changed.
screen_sum() { xwd -silent -id "$wid" 2>/dev/null | md5sum; }

# Waits for the window and then for the main menu (its orange title bar);
# sets wid.
find_main_menu() {
  wid=""
  while [ -z "$wid" ]; do
    sleep 0.5; alive
    wid=$(xdotool search --name "Kestrova Orba DEMO" 2>/dev/null | head -1)
  done
  until [ "$(pixels 400 5 400 5)" = FF8000 ]; do sleep 0.2; alive; done
}

# tap X Y: a click of the mouse in the window.
tap() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

# until_pixel X Y COLOUR: waits until the pixel shows that colour.
until_pixel() {
  until [ "$(pixels "$1" "$2" "$1" "$2")" = "$3" ]; do sleep 0.2; alive; done
}

# ended_within SECONDS: waits up to that long for the program to end; true
# when it did, with its status in status.
ended_within() {
  local i
  for i in $(seq 1 $(($1 * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && return 1
  wait "$pid"; status=$?
  return 0
}
