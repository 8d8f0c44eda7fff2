#!/usr/bin/env bash
# The real window's information screen opens the maker's contact page with
# the desktop's opener, xdg-open. When the desktop cannot open it, a line on
# stderr says so and the screen stays as it was, the program running:
#   missing   no xdg-open on the program's PATH: "the desktop cannot open
#             ADDRESS: xdg-open cannot be started (...)"
#   failing   an xdg-open that ends with status 3: "the desktop could not
#             open ADDRESS: xdg-open ended with status 3"
#   signals  an xdg-open that starts a browser: both get the signals the
#            program changed (SIGXFSZ it ignores, SIGTERM, SIGINT, SIGHUP it
#            takes) at their defaults and unblocked, though the program was
#            started with SIGXFSZ and SIGINT blocked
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

# The signals of the opener and of the browser it starts.
signals_scenario() {
  local dir="$work/signals"
  mkdir -p "$dir/bin"
  # Perl, not a shell: a shell unblocks every signal as it starts.
  cat > "$dir/bin/xdg-open" <<'OPENER'
#!/usr/bin/perl
my $who = @ARGV && $ARGV[0] eq "--browser" ? "browser" : "opener";
open(my $in, "<", "/proc/self/status") or die;
my @lines = grep { /^Sig(Ign|Blk):/ } <$in>;
open(my $out, ">", "$who.tmp") or die;
print $out @lines;
close $out;
rename("$who.tmp", "$who.txt");
if ($who eq "opener") {
    my $pid = fork();
    if ($pid == 0) { exec($0, "--browser") or exit 127; }
    waitpid($pid, 0);
}
OPENER
  chmod +x "$dir/bin/xdg-open"
  (cd "$dir" && "$xvfb_run" -a -s "-screen 0 1024x768x24" bash -c '
    program=$1; slowdown=$2
    . "$3"
    start_program python3 -c "
import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGXFSZ, signal.SIGINT])
os.execvp(sys.argv[1], sys.argv[1:])" env PATH="$PWD/bin:/usr/bin:/bin" "$program"
    find_main_menu
    tap 160 365                          # setup
    until_pixel 400 300 000000
    tap 300 441                          # information
    until_pixel 360 350 723779           # its logo
    tap 400 400                          # the logo: the contact page
    limit=$((60 * slowdown))
    for i in $(seq 1 $((limit * 5))); do
      [ -e browser.txt ] && break
      sleep 0.2; alive
    done
    [ -e browser.txt ] || { echo "signals: no browser started $limit s after the tap"; kill -KILL "$pid"; exit 1; }
    kill -TERM "$pid"
    ended_within $((60 * slowdown)) || { echo "signals: still running after SIGTERM"; kill -KILL "$pid"; exit 1; }
    [ "$status" = 143 ] || { echo "signals: status $status after SIGTERM"; exit 1; }' \
    contact "$program" "${ORBA_TEST_SLOWDOWN:-1}" "$lib") || return 1
  # SIGHUP 1, SIGINT 2, SIGTERM 15 and SIGXFSZ 25: bits 0, 1, 14 and 24.
  local ok=0 who line mask
  for who in opener browser; do
    echo "signals: $who: $(tr '\n' ' ' < "$dir/$who.txt")"
    while read -r line mask; do
      if (( 0x$mask & 0x1004003 )); then
        echo "signals: the $who has $line $mask: SIGHUP, SIGINT, SIGTERM or SIGXFSZ not at its default"; ok=1
      fi
    done < "$dir/$who.txt"
  done
  return $ok
}

result=0
signals_scenario || result=1
scenario missing "the desktop cannot open $address: xdg-open cannot be started (" || result=1
scenario failing "the desktop could not open $address: xdg-open ended with status 3" || result=1
exit $result
