#!/usr/bin/env bash
# The real window's information screen opens the maker's contact page with
# the desktop's opener, xdg-open. When the desktop cannot open it, a line on
# stderr says so and the screen stays as it was, the program running:
#   missing   no xdg-open on the program's PATH: "the desktop cannot open
#             ADDRESS: xdg-open cannot be started (...)"
#   failing   an xdg-open that ends with status 3: "the desktop could not
#             open ADDRESS: xdg-open ended with status 3"
# Fails saying so when a tool it needs is missing (scripts/setup-deps.sh
# installs them).
#   sdl_contact_page.sh XVFB_RUN PROGRAM
set -u
xvfb_run=$1
program=$(realpath "$2")
lib=$(realpath "$(dirname "$0")/sdl_window_lib.sh")
. "$lib"
require_window_tools "$xvfb_run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
address=https://service.kestrova.example/orba-contact

# scenario NAME LINE: the program with the opener of NAME, whose stderr must
# come to hold LINE once the contact page was tapped.
scenario() {
  local name=$1 line=$2 dir="$work/$1"
  mkdir -p "$dir/bin"
  if [ "$name" = failing ]; then
    printf '#!/bin/sh\nexit 3\n' > "$dir/bin/xdg-open"
    chmod +x "$dir/bin/xdg-open"
  fi
  (cd "$dir" && "$xvfb_run" -a -s "-screen 0 1024x768x24" bash -c '
    name=$1; line=$2; program=$3; slowdown=$4
    . "$5"
    # Only the program gets the PATH of this case; the test tools keep theirs.
    start_program env PATH="$PWD/bin" ORBA_CONTACT_PAGE="$6" "$program"
    find_main_menu
    tap 160 365                          # setup
    until_pixel 400 300 000000
    tap 300 441                          # information
    until_pixel 360 350 723779           # its logo
    before=$(screen_sum)
    tap 400 400                          # the logo: the contact page
    # The line comes when the opener could not start, or once it has
    # ended; a minute (more in a sanitizer build) says it never comes.
    limit=$((60 * slowdown))
    for i in $(seq 1 $((limit * 5))); do
      grep -qF "$line" err.txt && break
      sleep 0.2; alive
    done
    if ! grep -qF "$line" err.txt; then
      echo "$name: stderr does not say \"$line\" $limit s after the tap:"; cat err.txt
      kill -KILL "$pid"; exit 1
    fi
    echo "$name: $(grep -F "$line" err.txt)"
    sleep 0.5; alive
    if [ "$(screen_sum)" != "$before" ]; then
      echo "$name: the information screen changed"; kill -KILL "$pid"; exit 1
    fi
    kill -TERM "$pid"
    if ! ended_within $((60 * slowdown)); then
      echo "$name: still running after SIGTERM"; kill -KILL "$pid"; exit 1
    fi
    [ "$status" = 143 ] || { echo "$name: status $status after SIGTERM"; exit 1; }' \
    contact "$name" "$line" "$program" "${ORBA_TEST_SLOWDOWN:-1}" "$lib" "$address")
}

result=0
scenario missing "the desktop cannot open $address: xdg-open cannot be started (" || result=1
scenario failing "the desktop could not open $address: xdg-open ended with status 3" || result=1
exit $result
