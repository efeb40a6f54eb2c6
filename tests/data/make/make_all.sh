#!/usr/bin/env bash
# Rebuilds every file of tests/data/xls from the programs that write them (see ../README.md):
# LibreOffice Calc through UNO, gnumeric's ssconvert, Apache POI through java, the shell
# for the two files that are not documents at all, and our own arvelle-calc with
# crafted_workbooks.py for the workbooks with one field or record changed. Not part of the
# build or of CI.
#   bash tests/data/make/make_all.sh
# Needs (Debian 12): libreoffice-calc-nogui python3-uno gnumeric libapache-poi-java
#   openjdk-17-jre-headless (or newer), python3-olefile, and arvelle-calc built
#   (build/release/tools/arvelle-calc, or the program named by ARVELLE_CALC).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$here")/xls
mkdir -p "$out"

# 1. LibreOffice: the workbooks of Calc and the HTML table named .xls.
/usr/bin/python3 "$here/lo_workbooks.py" "$out"

# 2. gnumeric: the same workbooks as gnumeric reads them back, written by its own exporter,
#    and the two older forms of the first one: BIFF5 alone ("Book" stream) and BIFF5 beside
#    BIFF8 ("Book" and "Workbook" in one file).
for stem in two_sheets single_sheet sheet1_sheet_sheet2; do
  ssconvert -T Gnumeric_Excel:excel_biff8 "$out/$stem.lo.xls" "$out/$stem.gnm.xls"
done
ssconvert -T Gnumeric_Excel:excel_biff7 "$out/two_sheets.lo.xls" "$out/biff5_book.gnm.xls"
ssconvert -T Gnumeric_Excel:excel_dsf "$out/two_sheets.lo.xls" "$out/book_and_workbook.gnm.xls"

# 3. Apache POI: an encrypted workbook and a compound document without a workbook.
jars=/usr/share/java
java -cp "$jars/poi.jar:$jars/commons-codec.jar:$jars/commons-collections4.jar:$jars/commons-math3.jar" \
  "$here/PoiFiles.java" "$out"

# 4. Not documents at all.
printf 'This is a plain text file, not a workbook.\r\nAngle;X;Y\r\n0;100;0\r\n' >"$out/plain_text.xls"
: >"$out/empty.xls"
# 5. Ours: a workbook saved twice by arvelle-calc (sheets Sheet1 and Sheet); from it and from
#    two_sheets.lo.xls the crafted workbooks (header_*.ours.xls, cut_*.lo.xls).
root=$(cd "$here/../../.." && pwd)
calc=${ARVELLE_CALC:-$root/build/release/tools/arvelle-calc}
rm -f "$out/two_saves.ours.xls"
"$calc" --xls "$out/two_saves.ours.xls" >/dev/null
"$calc" --bolts 6 --angle 30 --force 250 --mx 80 --my -40 --xls "$out/two_saves.ours.xls" >/dev/null
/usr/bin/python3 "$here/crafted_workbooks.py" "$out/two_saves.ours.xls" "$out/two_sheets.lo.xls" "$out"
ls -l "$out"
