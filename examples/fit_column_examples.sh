#!/bin/sh
# The README's fits of the bundled column experiments: the effluent of a sorbing solute
# (fit_retarded.csv, R), a nonequilibrium pulse with its tail (fit_nonequilibrium.csv,
# beta and alpha) and two pulses of an inlet history (fit_two_pulses.csv). The reports go
# to standard output, the figures NAME.svg here or in DIR; a fit with status 1 still
# writes its figure, and the others go on.
#   usage: fit_column_examples.sh BUILD [DIR]      (BUILD: the build folder, such as ../build)
set -u
fit=$(cd "$1" && pwd)/fit/ade1d-fit
here=$(cd "$(dirname "$0")" && pwd)
dest=$(cd "${2:-$here}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/fit_retarded.csv" "$here/fit_nonequilibrium.csv" "$here/fit_two_pulses.csv" "$work/"
cd "$work"
"$fit" fit_retarded.csv --length 30 --inlet-type flux --observed flux --pulse 10 --v 6 --fit D,R \
  -o fit_retarded.svg
"$fit" fit_nonequilibrium.csv --length 30 --inlet-type flux --observed flux --pulse 20 --v 1.5 \
  --model nonequilibrium --fit D,beta,alpha \
  -o fit_nonequilibrium.svg
"$fit" fit_two_pulses.csv --length 25 --inlet-type flux --observed flux --inlet-history 0:1,3:0,10:0.5,14:0 \
  -o fit_two_pulses.svg
cp fit_retarded.svg fit_nonequilibrium.svg fit_two_pulses.svg "$dest/"
