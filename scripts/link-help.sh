#!/usr/bin/env bash
# Gives the storage card in RUN (its folder KEORBA) the help pages the build
# in BUILD rendered: each language's folder KEORBA/HELP/HelpXx becomes a link
# to the build's, so the pages are neither copied nor stale (the firmware
# only reads there). Every other file on the card (settings, stored setups,
# waveforms, anything else under HELP) stays as it is.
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
  elif [ -d "$link" ]; then
    # A copy of the same folder that an earlier run command made.
    rm -rf "$link"
  fi
  ln -s "$from/$name" "$link"
done
