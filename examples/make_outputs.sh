#!/bin/sh
# Runs ade1d on every input parameter file NAME.in of this folder and writes what it
# wrote to its output file as NAME.out, here or in DIR. The answers of the channel
# dialog come on standard input: not console input, the input file, not console
# output, not printed, the output file.
#   usage: make_outputs.sh ADE1D [DIR]
set -eu
ade1d=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
dest=$(cd "${2:-$here}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for input in "$here"/*.in; do
  name=$(basename "$input" .in)
  cp "$input" "$work/$name.in"
  (cd "$work" && printf 'n\n%s.in\nn\nn\n%s.out\n' "$name" "$name" | "$ade1d" > "$name.console")
  cp "$work/$name.out" "$dest/$name.out"
done
