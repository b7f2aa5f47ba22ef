#!/usr/bin/env bash
# The store labels of a large week (the run's label step: barcode files and the
# label PDF) against python3-reportlab drawing the same pages, measured side by
# side in one run. Prints both times and sizes and the ratios
# (targets: time <= 0.5, size <= 1.0), and the fonts the label PDF embeds.
#
#   bench/job/labels_vs_reportlab.sh [build-dir] [stores] [runs]
set -euo pipefail

build=${1:-build}
stores=${2:-300}
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
driver="$build/brima_preprocess/brima_bench_labels"
maker="$build/tools/make_demo_project/make_demo_project"
[[ -x $driver && -x $maker ]] || { echo "build brima_bench_labels and make_demo_project in $build first" >&2; exit 2; }
export PKG_PDFLIB
PKG_PDFLIB=$(cd "$build/bundle/data/app_assets/packages/pkg_pdflib" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/WK12" --stores "$stores" >/dev/null
workbook="$work/WK12/filialen.xlsx"
# The peer gets the rows ready-made; reading the workbook is not part of its time.
/usr/bin/python3 - "$workbook" "$work/rows.json" <<'PY'
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
rows = [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)][1:]
json.dump(rows, open(sys.argv[2], "w"))
PY

ours=("$driver" "$workbook" "$work/labels" 12)
peer=(/usr/bin/python3 "$here/labels_reportlab.py" "$work/rows.json" "$work/reportlab.pdf" 12)
# Wall and processor seconds (user + system) of one run of "$@".
timed() {
    /usr/bin/time -f '%e %U %S' -o "$work/t" "$@"
    awk '{printf "%s %s\n", $1, $2 + $3}' "$work/t"
}
# Alternating runs after a warm-up; the median of each.
declare -a wo co wp cp
"${ours[@]}"; "${peer[@]}"
for ((i = 0; i < runs; i++)); do
    rm -rf "$work/labels"
    read -r w c < <(timed "${ours[@]}"); wo+=("$w"); co+=("$c")
    read -r w c < <(timed "${peer[@]}"); wp+=("$w"); cp+=("$c")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
mwo=$(median "${wo[@]}"); mco=$(median "${co[@]}")
mwp=$(median "${wp[@]}"); mcp=$(median "${cp[@]}")
pdf="$work/labels/filiaal_stickers/filiaal_stickers_week_12.pdf"
so=$(stat -c %s "$pdf")
sp=$(stat -c %s "$work/reportlab.pdf")
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')

echo "$pages store labels (median of $runs runs each)"
printf 'ours      wall %6.3fs cpu %6.3fs %9d B (barcode files and label PDF)\n' "$mwo" "$mco" "$so"
printf 'reportlab wall %6.3fs cpu %6.3fs %9d B\n' "$mwp" "$mcp" "$sp"
printf 'ratio     wall x%.2f cpu x%.2f size x%.2f\n' "$(/usr/bin/python3 -c "print($mwo / $mwp)")" \
    "$(/usr/bin/python3 -c "print($mco / $mcp)")" "$(/usr/bin/python3 -c "print($so / $sp)")"
rm -rf "$work/labels"
/usr/bin/time -f '%M' -o "$work/mem" "$driver" "$workbook" "$work/labels" 12
echo "peak memory: $(($(cat "$work/mem") / 1024)) MB"
qpdf --check "$pdf" >/dev/null && echo "qpdf --check: ok"
echo "embedded fonts:"
pdffonts "$pdf" | tail -n +3 | awk '{print "  " $1}'
