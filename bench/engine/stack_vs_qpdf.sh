#!/usr/bin/env bash
# Stack building with our engine against `qpdf --empty --pages` over the same
# artwork files, measured side by side in one run. Prints time and size ratios
# (targets: time <= 1.5, size <= 1.1) and checks that 1000 artwork files go
# into one document under `ulimit -n 256`.
#
#   bench/engine/stack_vs_qpdf.sh [build-dir] [artwork-count]
set -euo pipefail

build=${1:-build}
count=${2:-300}
driver="$build/pdf_engine/pdfe_bench_stack"
[[ -x $driver ]] || { echo "build the pdfe_bench_stack target in $build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/art"
"$driver" --make-artwork "$work/art" 1000
mapfile -t all < <(ls "$work/art"/art_*.pdf | sort -V)
files=("${all[@]:0:$count}")

now() { date +%s.%N; }
# Best of three runs, in seconds.
best() {
    local best=
    for _ in 1 2 3; do
        local t0 t1
        t0=$(now); "$@" >/dev/null; t1=$(now)
        best=$(python3 -c "import sys; a=float(sys.argv[1]); b='$best'; print(min(a, float(b)) if b else a)" "$(python3 -c "print($t1-$t0)")")
    done
    echo "$best"
}
size() { stat -c %s "$1"; }
ratio() { python3 -c "print(f'{$1/$2:.2f}')"; }

report() { # label qpdf-time ours-time qpdf-file ours-file
    printf '%-34s qpdf %6.3fs %9d B | ours %6.3fs %9d B | time x%s size x%s\n' "$1" "$2" "$(size "$4")" "$3" \
        "$(size "$5")" "$(ratio "$3" "$2")" "$(ratio "$(size "$5")" "$(size "$4")")"
}

echo "stack of ${#files[@]} artwork files ($(du -ch "${files[@]}" | tail -1 | cut -f1))"
tq=$(best qpdf --empty --pages "${files[@]}" -- "$work/qpdf.pdf")
to=$(best "$driver" "$work/ours.pdf" "${files[@]}")
report "plain" "$tq" "$to" "$work/qpdf.pdf" "$work/ours.pdf"

tq=$(best qpdf --empty --linearize --object-streams=generate --pages "${files[@]}" -- "$work/qpdf_lin.pdf")
to=$(best "$driver" "$work/ours_lin.pdf" --job-options "${files[@]}")
report "linearized, object streams" "$tq" "$to" "$work/qpdf_lin.pdf" "$work/ours_lin.pdf"
qpdf --check "$work/ours_lin.pdf" >/dev/null && echo "qpdf --check: ok"

echo "1000 artwork files with ulimit -n 256:"
if (ulimit -n 256 && "$driver" "$work/big.pdf" "${all[@]}") 2>"$work/big.err"; then
    echo "  ok, $(pdfinfo "$work/big.pdf" | awk '/^Pages:/ {print $2}') pages, $(size "$work/big.pdf") bytes"
else
    echo "  FAILED: $(cat "$work/big.err")"
    exit 1
fi
