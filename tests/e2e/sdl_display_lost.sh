#!/usr/bin/env bash
# The X server ends under the real window, once at the main menu and once in
# the running lab scope with the keep-setup switch on: the program must end
# by itself with status 4 (the display went away), its settings file the 27
# bytes it had, and, from the scope, the stored setup written whole. Fails
# saying so when a tool it needs is missing (scripts/setup-deps.sh installs
# them): without xwd no screen could be read, and the wait for one would
# last until the test's timeout.
#   sdl_display_lost.sh XVFB_RUN PROGRAM
set -u
xvfb_run=$1
program=$(realpath "$2")
for tool in "$xvfb_run:xvfb" xdotool:xdotool xwd:x11-apps python3:python3; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "${tool%%:*} is missing (Debian package ${tool#*:}; scripts/setup-deps.sh installs it)"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The settings a first start writes, with the keep-setup switch on.
settings='\001\000\000\000\033\000\000\000\011\004\144\000\000\000\000\240\100\001\000\000\160\101\001\000\000\001\001'

# scenario NAME: runs the program in a fresh card folder under its own X
# server and ends that server at the screen NAME (main or scope).
scenario() {
  local name=$1 dir="$work/$1"
  mkdir -p "$dir/KEORBA"
  printf "$settings" > "$dir/KEORBA/KEORBA.SET"
  (cd "$dir" && "$xvfb_run" -a -s "-screen 0 1024x768x24" bash -c '
    name=$1; program=$2; slowdown=$3
    "$program" 2> err.txt & pid=$!
    alive() { kill -0 "$pid" 2>/dev/null || { echo "the program ended on its own"; exit 1; }; }
    # The pixels of the window from X0,Y0 to X1,Y1 as RRGGBB words.
    pixels() {
      xwd -silent -id "$wid" 2>/dev/null | python3 -c "
import struct, sys
d = sys.stdin.buffer.read()
if len(d) < 100: sys.exit(0)
f = struct.unpack(\">25I\", d[:100])
start, order, bpp, bpl = f[0] + 12 * f[19], f[7], f[11] // 8, f[12]
x0, y0, x1, y1 = map(int, sys.argv[1:5])
words = []
for y in range(y0, y1 + 1):
    for x in range(x0, x1 + 1):
        o = start + y * bpl + x * bpp
        words.append(\"%06X\" % (int.from_bytes(d[o:o + bpp], \"little\" if order == 0 else \"big\") & 0xFFFFFF))
print(\" \".join(words))" "$@"
    }
    # Each step waits for what the firmware shows, not for a time: a
    # loaded machine or a sanitizer build is slow, not wrong. A hang is
    # left to the test'"'"'s timeout.
    wid=""
    while [ -z "$wid" ]; do
      sleep 0.5; alive
      wid=$(xdotool search --name "Kestrova Orba DEMO" 2>/dev/null | head -1)
    done
    # The main menu: its orange title bar.
    until [ "$(pixels 400 5 400 5)" = FF8000 ]; do sleep 0.2; alive; done
    if [ "$name" = scope ]; then
      xdotool mousemove --window "$wid" 400 170 click 1             # oscilloscope
      until [ "$(pixels 10 10 10 10)" = F7F7F7 ]; do sleep 0.2; alive; done
      # Drag the trigger level down the left scale: a change to store.
      xdotool mousemove --window "$wid" 40 330 mousedown 1
      for y in 300 260 200 150; do xdotool mousemove --window "$wid" 40 "$y"; sleep 0.05; done
      xdotool mouseup 1
      # Run: the firmware has taken every touch before when its button
      # changes.
      button=$(pixels 717 436 768 466)
      xdotool mousemove --window "$wid" 737 451 click 1
      while [ "$(pixels 717 436 768 466)" = "$button" ]; do sleep 0.2; alive; done
    fi
    # The X server of this display, named by its lock file.
    n=${DISPLAY#:}; n=${n%%.*}
    xpid=$(tr -d " \n" < "/tmp/.X$n-lock")
    case $(ps -o comm= -p "$xpid") in
      Xvfb) ;;
      *) echo "no X server for display $DISPLAY"; kill -KILL "$pid"; exit 1 ;;
    esac
    t0=$(date +%s%N)
    kill -TERM "$xpid"
    # Before the fault was mended the program never ended: a few seconds
    # are enough, a minute (more in a sanitizer build) says it hangs.
    limit=$((60 * slowdown))
    for i in $(seq 1 $((limit * 10))); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "$name: still running $limit s after the X server ended"; kill -KILL "$pid"; exit 1
    fi
    wait "$pid"; status=$?
    echo "$name: ended $(( ($(date +%s%N) - t0) / 1000000 )) ms after the X server, status $status"
    cat err.txt
    [ "$status" = 4 ] && echo passed > result
    exit 0' lost "$name" "$program" "${ORBA_TEST_SLOWDOWN:-1}")
  # xvfb-run fails its own clean-up of the server this test ended: the
  # verdict comes through a file.
  [ "$(cat "$dir/result" 2>/dev/null)" = passed ] || return 1

  local ok=0
  if ! cmp -s <(printf "$settings") "$dir/KEORBA/KEORBA.SET"; then
    echo "$name: the settings file is not the 27 bytes it was"; ok=1
  fi
  for f in KEORBA/KEORBA.SET.tmp KEORBA/SYSTEM/LABSCOPE.TMP; do
    [ -e "$dir/$f" ] && { echo "$name: $f left behind"; ok=1; }
  done
  local odm="$dir/KEORBA/SYSTEM/LABSCOPE.ODM"
  if [ "$name" = main ]; then
    [ -e "$odm" ] && { echo "main: a stored setup was written"; ok=1; }
  else
    # The stored setup: 48-byte header (byte sum of bytes 4..47 at 0,
    # version 1 at 4, data length 134 at 40, byte sum of the setup's first
    # 130 bytes at 44), then the 134-byte setup.
    if [ ! -e "$odm" ]; then
      echo "scope: no stored setup"; ok=1
    else
      od -An -tu1 -v "$odm" | tr -s " " "\n" | grep -v "^$" | awk '
        { b[NR - 1] = $1 }
        function u32(o) { return b[o] + 256 * (b[o + 1] + 256 * (b[o + 2] + 256 * b[o + 3])) }
        END {
          if (NR != 182) { print "scope: stored setup of " NR " bytes"; exit 1 }
          hs = 0; for (i = 4; i < 48; i++) hs += b[i]
          ds = 0; for (i = 48; i < 178; i++) ds += b[i]
          if (u32(0) != hs || u32(4) != 1 || u32(40) != 134 || u32(44) != ds) {
            print "scope: stored setup damaged"; exit 1
          }
          level = u32(174)
          print "scope: stored setup whole, trigger level " (level ? "changed" : "as preset")
        }' || ok=1
    fi
  fi
  return $ok
}

result=0
scenario main || result=1
scenario scope || result=1
exit $result
