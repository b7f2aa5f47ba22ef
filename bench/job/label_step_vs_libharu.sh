#!/usr/bin/env bash
# The label step inside a whole run of a week (from "Generating barcode stickers"
# to "Barcode stickers generated" in the run log) against a small C program on
# libharu drawing the same pages as a whole process, run right after it, side by
# side in one run. Prints the medians, the sizes and the ratios
# (targets: time <= 1.0, size <= 1.0), and the label tool (brima_bench_labels)
# against the same libharu process.
#
#   bench/job/label_step_vs_libharu.sh [build-dir] [stores] [runs]
set -euo pipefail

build=${1:-build}
stores=${2:-300}
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
exe="$build/bundle/brima_preprocess"
driver="$build/brima_preprocess/brima_bench_labels"
maker="$build/tools/make_demo_project/make_demo_project"
[[ -x $exe && -x $driver && -x $maker ]] || {
    echo "build the program, brima_bench_labels and make_demo_project in $build first" >&2
    exit 2
}
export PKG_PDFLIB
PKG_PDFLIB=$(cd "$build/bundle/data/app_assets/packages/pkg_pdflib" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 "$here/labels_libharu.c" -lhpdf -o "$work/labels_libharu"
"$maker" "$work/pristine" --stores "$stores" --extra-artwork 0 >/dev/null
workbook="$work/pristine/filialen.xlsx"
# The peer gets the rows ready-made; reading the workbook is not part of its time.
/usr/bin/python3 - "$workbook" "$work/rows.tsv" <<'PY'
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for row in list(sheet.iter_rows(values_only=True))[1:]:
        out.write("\t".join("" if v is None else str(v) for v in row[:10]) + "\n")
PY
week=$(sed -n 's/^--week-number=\{0,1\}//p' "$work/pristine/run_args" | head -1)
week=${week:-12}
haru=("$work/labels_libharu" "$work/rows.tsv" "$work/libharu.pdf" "$week")

export QT_QPA_PLATFORM=offscreen
# One whole run on a fresh copy of the week; prints the label step's seconds.
step() {
    rm -rf "$work/WK12"
    cp -r "$work/pristine" "$work/WK12"
    mapfile -t args < <(sed "s#$work/pristine#$work/WK12#g" "$work/WK12/run_args")
    "$exe" --with-auto-run "${args[@]}" >/dev/null 2>&1 || true
    /usr/bin/python3 - "$(ls "$work"/WK12/runbestanden/*.log)" <<'PY'
import sys, datetime
def t(line): return datetime.datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
start = next(t(l) for l in lines if "Generating barcode stickers" in l)
end = next(t(l) for l in lines if "Barcode stickers generated" in l)
print(f"{(end - start).total_seconds():.3f}")
PY
}
wall() {
    /usr/bin/time -f '%e' -o "$work/t" "$@" >/dev/null
    cat "$work/t"
}
declare -a ts th tb tb_h
"${haru[@]}"
for ((i = 0; i < runs; i++)); do
    ts+=("$(step)")
    th+=("$(wall "${haru[@]}")")
    rm -rf "$work/bench_labels"
    tb+=("$(wall "$driver" "$workbook" "$work/bench_labels" "$week")")
    tb_h+=("$(wall "${haru[@]}")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { /usr/bin/python3 -c "print(f'{$1 / $2:.2f}')"; }
ms=$(median "${ts[@]}"); mh=$(median "${th[@]}"); mb=$(median "${tb[@]}"); mbh=$(median "${tb_h[@]}")
pdf=$(ls "$work"/WK12/filiaaletiketten/filiaal_stickers/*.pdf)
so=$(stat -c %s "$pdf")
sh=$(stat -c %s "$work/libharu.pdf")
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
hpages=$(pdfinfo "$work/libharu.pdf" | awk '/^Pages:/ {print $2}')

echo "$pages store labels, libharu $hpages pages (median of $runs runs each)"
printf 'label step in a run   %6.3fs %9d B\n' "$ms" "$so"
printf 'libharu process       %6.3fs %9d B\n' "$mh" "$sh"
echo "ratio label step/libharu: time x$(ratio "$ms" "$mh"), size x$(ratio "$so" "$sh")"
printf 'label tool process    %6.3fs | libharu %6.3fs | ratio x%s\n' "$mb" "$mbh" "$(ratio "$mb" "$mbh")"
# qpdf's writer by itself: the label PDF read once, then written linearized with object
# streams as the job asks (median of 9 writes, in one process).
g++ -O2 -std=c++20 -DPOINTERHOLDER_TRANSITION=4 "$here/../engine/qpdf_writer_floor.cpp" -lqpdf \
    -o "$work/qpdf_writer_floor"
write=$("$work/qpdf_writer_floor" rewrite "$pdf" 9 "$work/rewritten.pdf")
printf "qpdf's writer alone   %6.3fs (x%s of the libharu process)\n" "$write" "$(ratio "$write" "$mh")"
qpdf --check "$pdf" >/dev/null && echo "qpdf --check: ok"
