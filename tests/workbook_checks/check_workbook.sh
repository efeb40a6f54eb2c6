#!/usr/bin/env bash
# The project's own checks of .xls files, run by the export tests on every file they write:
#   check_workbook.sh [--ours] FILE...
# Every file goes through cfb_strict.py (the compound document; with --ours it must be clean,
# else the usual writers' tolerated deviations, its notes, pass), biff_walk.py (the BIFF8
# records), xlrd_strict.py (python3-xlrd, warnings fail) and, when libapache-poi-java is
# installed, Apache POI (PoiCheck.java: read, written again and read back). Each checker runs
# once over all the files, since starting Python or Java costs more than checking a file;
# each names the file a finding is about. ARVELLE_POI_CLASSES may name a folder holding
# PoiCheck.class compiled from PoiCheck.java (the build does it); it is used while newer than
# the source, which Java otherwise compiles on every run.
# Prints one line per check and "N passed, N failed"; exit 0 when all passed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3 # Debian's python3, which sees python3-xlrd and python3-olefile
ours=0
if [ "${1:-}" = --ours ]; then
  ours=1
  shift
fi
passed=0
failed=0
check() { # NAME ACCEPTED_EXIT_CODES COMMAND...
  local name=$1 accepted=$2 out code
  shift 2
  out=$("$@" 2>&1)
  code=$?
  if [[ " $accepted " == *" $code "* ]]; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name (exit $code)"
    echo "$out" | sed 's/^/     /'
  fi
}
cfb_accepted="0 4"
[ $ours = 1 ] && cfb_accepted=0
if [ $# -gt 0 ]; then
  printf '== %s\n' "$@"
  check "compound document" "$cfb_accepted" $py "$here/cfb_strict.py" "$@"
  check "BIFF8 records" 0 $py "$here/biff_walk.py" "$@"
  check "xlrd" 0 $py "$here/xlrd_strict.py" "$@"
fi
jars=/usr/share/java
if [ -f $jars/poi.jar ] && [ $# -gt 0 ]; then
  poi_path="$jars/poi.jar:$jars/commons-codec.jar:$jars/commons-collections4.jar:$jars/commons-math3.jar"
  classes=${ARVELLE_POI_CLASSES:-}
  if [ -n "$classes" ] && [ "$classes/PoiCheck.class" -nt "$here/PoiCheck.java" ]; then
    check "Apache POI" 0 java -cp "$classes:$poi_path" PoiCheck "$@"
  else
    check "Apache POI" 0 java -cp "$poi_path" "$here/PoiCheck.java" "$@"
  fi
fi
echo "$passed passed, $failed failed"
[ $failed = 0 ]
