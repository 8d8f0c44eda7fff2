#!/usr/bin/env bash
# The real window, switched off at once from a screen other than the main
# menu's, when nobody can walk it back there: the X server ends under it, or
# a signal tells the program to end. Each case runs the program in a fresh
# card folder with the keep-setup switch on, under its own X server, opens
# a screen and ends it there:
#   main:xserver  scope:xserver  the X server ends: status 4
#   scope:windowclose  another program destroys the window (xdotool
#                      windowclose): status 4, as the display is gone
#   scope:TERM  scope:INT  main:HUP   the signal to the program: status
#                                      128 + its number, within 3 s (a
#                                      desktop session follows SIGTERM
#                                      with SIGKILL a few seconds later)
# The settings file must be the 27 bytes it was, no temporary left, and,
# from the scope (the running lab scope, its trigger level dragged), the
# stored setup written whole with that level. Fails saying so when a tool
# it needs is missing (scripts/setup-deps.sh installs them): without xwd no
# screen could be read, and the wait for one would last until the test's
# timeout.
#   sdl_switch_off.sh XVFB_RUN PROGRAM CASE...
set -u
xvfb_run=$1
program=$(realpath "$2")
shift 2
lib=$(realpath "$(dirname "$0")/sdl_window_lib.sh")
. "$lib"
require_window_tools "$xvfb_run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The settings a first start writes, with the keep-setup switch on.
settings='\001\000\000\000\033\000\000\000\011\004\144\000\000\000\000\240\100\001\000\000\160\101\001\000\000\001\001'

# scenario SCREEN:END
scenario() {
  local name=$1 screen=${1%%:*} end=${1#*:} dir="$work/${1/:/_}"
  mkdir -p "$dir/KEORBA"
  printf "$settings" > "$dir/KEORBA/KEORBA.SET"
  (cd "$dir" && "$xvfb_run" -a -s "-screen 0 1024x768x24" bash -c '
    name=$1; screen=$2; end=$3; program=$4; slowdown=$5
    . "$6"
    start_program "$program"
    find_main_menu
    if [ "$screen" = scope ]; then
      tap 400 170                                                   # oscilloscope
      until_pixel 10 10 F7F7F7
      # Drag the trigger level down the left scale: a change to store.
      xdotool mousemove --window "$wid" 40 330 mousedown 1
      for y in 300 260 200 150; do xdotool mousemove --window "$wid" 40 "$y"; sleep 0.05; done
      xdotool mouseup 1
      # Run: the firmware has taken every touch before when its button
      # changes.
      button=$(pixels 717 436 768 466)
      tap 737 451
      while [ "$(pixels 717 436 768 466)" = "$button" ]; do sleep 0.2; alive; done
    fi
    t0=$(date +%s%N)
    if [ "$end" = xserver ]; then
      # The X server of this display, named by its lock file.
      n=${DISPLAY#:}; n=${n%%.*}
      xpid=$(tr -d " \n" < "/tmp/.X$n-lock")
      case $(ps -o comm= -p "$xpid") in
        Xvfb) ;;
        *) echo "no X server for display $DISPLAY"; kill -KILL "$pid"; exit 1 ;;
      esac
      kill -TERM "$xpid"
      # Before the fault was mended the program never ended: a few seconds
      # are enough, a minute (more in a sanitizer build) says it hangs.
      limit=$((60 * slowdown)); what="the X server ended"; want=4
    elif [ "$end" = windowclose ]; then
      xdotool windowclose "$wid"
      # Before the fault was mended the program ended at once, with Xlib'"'"'s
      # status 1 and nothing stored.
      limit=$((60 * slowdown)); what="its window was destroyed"; want=4
    else
      kill "-$end" "$pid"
      # Whoever sends SIGTERM follows with SIGKILL a few seconds later.
      limit=$((3 * slowdown)); what="SIG$end"; want=$((128 + $(kill -l "$end")))
    fi
    if ! ended_within "$limit"; then
      echo "$name: still running $limit s after $what"; kill -KILL "$pid"; cat err.txt; exit 1
    fi
    echo "$name: ended $(( ($(date +%s%N) - t0) / 1000000 )) ms after $what, status $status"
    cat err.txt
    [ "$status" = "$want" ] && echo passed > result
    exit 0' switch_off "$name" "$screen" "$end" "$program" "${ORBA_TEST_SLOWDOWN:-1}" "$lib")
  # xvfb-run fails its own clean-up of a server the test ended: the verdict
  # comes through a file.
  [ "$(cat "$dir/result" 2>/dev/null)" = passed ] || return 1

  local ok=0 says
  case $end in
    xserver) says="" ;;
    windowclose) says="^X window 0x[0-9a-f]* destroyed by another program: the display has gone away; switching off" ;;
    *) says="^SIG$end: the program is told to end; switching off" ;;
  esac
  if [ -n "$says" ] && ! grep -q "$says" "$dir/err.txt"; then
    echo "$name: stderr does not say why it switched off"; ok=1
  fi
  if grep -q "X Error of failed request" "$dir/err.txt"; then
    echo "$name: an X error ended the program through Xlib"; ok=1
  fi
  if ! cmp -s <(printf "$settings") "$dir/KEORBA/KEORBA.SET"; then
    echo "$name: the settings file is not the 27 bytes it was"; ok=1
  fi
  for f in KEORBA/KEORBA.SET.tmp KEORBA/SYSTEM/LABSCOPE.TMP; do
    [ -e "$dir/$f" ] && { echo "$name: $f left behind"; ok=1; }
  done
  local odm="$dir/KEORBA/SYSTEM/LABSCOPE.ODM"
  if [ "$screen" = main ]; then
    [ -e "$odm" ] && { echo "$name: a stored setup was written"; ok=1; }
  else
    # The stored setup: 48-byte header (byte sum of bytes 4..47 at 0,
    # version 1 at 4, data length 134 at 40, byte sum of the setup's first
    # 130 bytes at 44), then the 134-byte setup; the trigger level, moved
    # off 0 V, at 174.
    if [ ! -e "$odm" ]; then
      echo "$name: no stored setup"; ok=1
    else
      od -An -tu1 -v "$odm" | tr -s " " "\n" | grep -v "^$" | awk -v name="$name" '
        { b[NR - 1] = $1 }
        function u32(o) { return b[o] + 256 * (b[o + 1] + 256 * (b[o + 2] + 256 * b[o + 3])) }
        END {
          if (NR != 182) { print name ": stored setup of " NR " bytes"; exit 1 }
          hs = 0; for (i = 4; i < 48; i++) hs += b[i]
          ds = 0; for (i = 48; i < 178; i++) ds += b[i]
          if (u32(0) != hs || u32(4) != 1 || u32(40) != 134 || u32(44) != ds) {
            print name ": stored setup damaged"; exit 1
          }
          if (u32(174) == 0) { print name ": stored setup without the trigger level set"; exit 1 }
          print name ": stored setup whole, trigger level changed"
        }' || ok=1
    fi
  fi
  return $ok
}

result=0
for c in "$@"; do scenario "$c" || result=1; done
exit $result
