#!/bin/sh
# Writes tests/data/calc/small_rings.txt: what arvelle-calc prints for a set of rings of up
# to 99 bolts, kept so that a change to the calculation shows any difference there.
#
# usage: sh tests/data/make/small_rings.sh ARVELLE_CALC > tests/data/calc/small_rings.txt
#
# Each case is a line "@@ ARGUMENTS", the program's standard output as it is, and a line
# "@@ exit STATUS MESSAGE" with its exit status and its standard error without the line
# end. Every value is one word, so that the cases can be read back by splitting at blanks.
set -eu
calc=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

echo "# What arvelle-calc prints for rings of up to 99 bolts (LC_ALL=C), made by"
echo "# tests/data/make/small_rings.sh; tests/core/small_rings_test.cpp demands the same of the calculation."
while read -r arguments; do
  echo "@@ $arguments"
  status=0
  # shellcheck disable=SC2086 # the arguments are words separated by blanks
  LC_ALL=C "$calc" $arguments 2>"$errors" || status=$?
  message=$(cat "$errors")
  echo "@@ exit $status${message:+ $message}"
done <<'CASES'
--bolts 1
--bolts 0
--bolts -4
--bolts 0.5
--bolts 4
--bolts 3 --diameter 1e155
--bolts 50 --angle abc
--bolts 7
--bolts 4.5 --angle 300
--bolts 12 --diameter -2121.32 --angle 22.5 --force 250 --mx -80 --my 40
--bolts 36 --angle 12,345678 --force 0,5 --separator ,
--bolts 64 --diameter 1e14 --mx 1e9
--bolts 97 --angle 5
--bolts 98.6 --force 1000 --my 0
--bolts 99
--bolts 99.5 --angle 359.99 --mx 0 --my -500
CASES
