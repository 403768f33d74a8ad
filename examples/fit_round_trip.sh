#!/bin/sh
# The round trip of the README on the bundled breakthrough curve: ade1d-fit estimates v and
# D (figure fit_breakthrough.svg, input parameter file fit_run.in), ade1d runs the fitted
# values (fit_run.out), and ade1d-plot draws the run's breakthrough curve at the outlet with
# the exact solution (fit_run.svg, fit_run-breakthrough.svg). Writes here, or in DIR.
#   usage: fit_round_trip.sh BUILD [DIR]      (BUILD: the build folder, such as ../build)
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
dest=$(cd "${2:-$here}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/fit_breakthrough.csv" "$work/"
cd "$work"
"$build/fit/ade1d-fit" fit_breakthrough.csv --length 30 -o fit_breakthrough.svg --params-out fit_run.in
"$build/batch/ade1d-run" fit_run.in
"$build/plot/ade1d-plot" fit_run.out --params fit_run.in --at 1
cp fit_breakthrough.svg fit_run.in fit_run.out fit_run.svg fit_run-breakthrough.svg "$dest/"
