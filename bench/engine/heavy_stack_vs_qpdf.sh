#!/usr/bin/env bash
# A heavy all-stores stack: many photographic artwork files of a few MB each
# (one JPEG image per page) merged into one stack PDF by our engine with the
# job's document options (linearized, object streams) against a plain
# `qpdf --empty --pages` merge and a linearized qpdf merge of the same files,
# measured side by side in one run. Prints the medians, the ratios (target:
# ours <= 1.0 x the plain merge), peak memory (target < 300 MB) and checks.
#
#   bench/engine/heavy_stack_vs_qpdf.sh [build-dir] [files] [runs]
set -euo pipefail

build=${1:-build}
count=${2:-150}
runs=${3:-3}
driver="$build/pdf_engine/pdfe_bench_stack"
[[ -x $driver ]] || { echo "build the pdfe_bench_stack target in $build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/art"
# A photograph-like JPEG: a busy vector page rendered at a high resolution.
"$driver" --make-artwork "$work" 1
pdftoppm -jpeg -jpegopt quality=97 -r 2200 -singlefile "$work/art_0.pdf" "$work/photo"
"$driver" --make-photo-artwork "$work/art" "$count" "$work/photo.jpg"
mapfile -t files < <(ls "$work/art"/photo_*.pdf | sort -V)
echo "heavy stack: ${#files[@]} artwork files, $(du -sh "$work/art" | cut -f1)"

ours=("$driver" "$work/ours.pdf" --job-options "${files[@]}")
plain=(qpdf --empty --pages "${files[@]}" -- "$work/qpdf.pdf")
lin=(qpdf --empty --linearize --object-streams=generate --pages "${files[@]}" -- "$work/qpdf_lin.pdf")
# Wall seconds and peak memory (KB) of one run of "$@".
timed() {
    /usr/bin/time -f '%e %M' -o "$work/t" "$@" >/dev/null
    cat "$work/t"
}
declare -a wo mo wp wl
"${ours[@]}"; "${plain[@]}"
for ((i = 0; i < runs; i++)); do
    read -r w m < <(timed "${ours[@]}"); wo+=("$w"); mo+=("$m")
    read -r w m < <(timed "${plain[@]}"); wp+=("$w")
    read -r w m < <(timed "${lin[@]}"); wl+=("$w")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
to=$(median "${wo[@]}"); tp=$(median "${wp[@]}"); tl=$(median "${wl[@]}")
peak=$(printf '%s\n' "${mo[@]}" | sort -g | tail -1)
size() { stat -c %s "$1"; }
ratio() { /usr/bin/python3 -c "print(f'{$1 / $2:.2f}')"; }

printf 'ours (linearized, object streams) %6.2fs %11d B\n' "$to" "$(size "$work/ours.pdf")"
printf 'qpdf --empty --pages              %6.2fs %11d B\n' "$tp" "$(size "$work/qpdf.pdf")"
printf 'qpdf linearized, object streams   %6.2fs %11d B\n' "$tl" "$(size "$work/qpdf_lin.pdf")"
echo "ratio ours/plain qpdf x$(ratio "$to" "$tp"), ours/linearized qpdf x$(ratio "$to" "$tl") (median of $runs)"
echo "peak memory: $((peak / 1024)) MB"
qpdf --check-linearization "$work/ours.pdf" >/dev/null && echo "qpdf --check-linearization: ok"
# The same pages as qpdf's merge, pixel for pixel (first and last page).
n=${#files[@]}
for page in 1 "$n"; do
    pdftoppm -gray -r 20 -f "$page" -l "$page" -singlefile "$work/ours.pdf" "$work/a"
    pdftoppm -gray -r 20 -f "$page" -l "$page" -singlefile "$work/qpdf.pdf" "$work/b"
    cmp -s "$work/a.pgm" "$work/b.pgm" && echo "page $page renders as qpdf's" || echo "page $page DIFFERS from qpdf's"
done
