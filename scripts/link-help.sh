#!/usr/bin/env bash
# Gives the storage card in RUN (its folder KEORBA) the help pages the build
# in BUILD rendered: each language's folder KEORBA/HELP/HelpXx becomes a link
# to the build's, so the pages are neither copied nor stale (the firmware
# only reads there). Only links are replaced: every other file on the card
# (settings, stored setups, waveforms, anything else under HELP, a folder of
# the user's own under a language folder's name) stays as it is.
# Usage: scripts/link-help.sh BUILD RUN
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BUILD RUN" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2/KEORBA/HELP"
run=$(cd "$2" && pwd)
# Relative when the build lies beside the card's folder, so that the tree
# may move.
from=$build/KEORBA/HELP
case "$build/" in
  "$(dirname "$run")"/*) from=../../../${build#"$(dirname "$run")"/}/KEORBA/HELP ;;
esac
shopt -s nullglob
for dir in "$build"/KEORBA/HELP/*/; do
  name=$(basename "$dir")
  link=$run/KEORBA/HELP/$name
  if [ -L "$link" ]; then
    [ "$(readlink "$link")" = "$from/$name" ] && continue
    rm "$link"
  elif [ -e "$link" ]; then
    # Not ours to replace: the user's own folder or file under that name
    # stays, and its pages are shown instead of the built ones.
    echo "$0: $link is not a link to the built pages; left as it is (move it away to use the built pages)" >&2
    continue
  fi
  ln -s "$from/$name" "$link"
done
