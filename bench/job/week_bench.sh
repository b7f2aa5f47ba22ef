#!/usr/bin/env bash
# A large synthetic week through the whole program (unattended run), with the
# stack phase measured against `qpdf --empty --pages` over the same artwork
# pages, against what a user would script: one
# `qpdf --empty --linearize --object-streams=generate --pages` process per
# stack PDF, and against the floor: a `cat` of every artwork use (each file
# once for every stack that opens it) into one file, warm cache. Prints the
# whole-run time, peak memory and the stack-phase ratios (targets: stack phase
# <= 2 x the one qpdf merge, <= 0.25 x one qpdf process per stack, <= 2 x the
# cat of every use; peak memory < 300 MB).
#
#   bench/job/week_bench.sh [build-dir] [stores] [extra-artwork]
set -euo pipefail

build=${1:-build}
stores=${2:-500}
artwork=${3:-1000}
exe="$build/bundle/brima_preprocess"
maker="$build/tools/make_demo_project/make_demo_project"
[[ -x $exe && -x $maker ]] || { echo "build the program and make_demo_project in $build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$work/WK12"
"$maker" "$project" --stores "$stores" --extra-artwork "$artwork" >/dev/null
mapfile -t args < "$project/run_args"
lines=$(cat "$project"/runbestanden/*.csv | wc -l)
files=$(find "$project/artwork" -name '*.pdf' | wc -l)
echo "week: $stores stores, $files artwork files, about $lines order lines"

export QT_QPA_PLATFORM=offscreen
/usr/bin/time -f '%e %M' -o "$work/time" "$exe" --with-auto-run "${args[@]}" >/dev/null 2>&1 || true
read -r wall peak_kb < "$work/time"
log=$(ls "$project"/runbestanden/*.log)
stacks=$(find "$project/output/pdfStacks" -name '*.pdf' | wc -l)

# Stack phase: from the first "Building stack" line to the run's closing ".".
phase=$(/usr/bin/python3 - "$log" <<'PY'
import sys, datetime
def t(line): return datetime.datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
start = next(t(l) for l in lines if "  Building stack " in l)
end = [t(l) for l in lines if l.endswith("  .")][-1]
print(f"{(end - start).total_seconds():.3f}")
PY
)

# The same artwork pages, merged by qpdf in report order (one entry per matched line).
report=$(ls "$project"/output/rapport/*crossCheckPdfAvailability*)
grep -o '→ .*' "$report" | sed 's/^→ //' > "$work/pages.txt"
mapfile -t pages < "$work/pages.txt"
t0=$(date +%s.%N)
qpdf --empty --pages "${pages[@]}" -- "$work/qpdf.pdf"
t1=$(date +%s.%N)
qpdf_time=$(/usr/bin/python3 -c "print(f'{$t1 - $t0:.3f}')")

printf 'whole run: %ss wall, peak memory %d MB, %d stack PDFs\n' "$wall" "$((peak_kb / 1024))" "$stacks"
printf 'stack phase: %ss | qpdf over the same %d artwork files: %ss | ratio x%s\n' "$phase" "${#pages[@]}" \
    "$qpdf_time" "$(/usr/bin/python3 -c "print(f'{$phase / $qpdf_time:.2f}')")"

# Every artwork use: the files the stack builders open, one open per file and
# stack, taken from a second run under strace (the import checks each file
# with access(2) as it opens it).
QT_QPA_PLATFORM=offscreen strace -f -qq -e trace=access -o "$work/opens" \
    "$exe" --with-auto-run "${args[@]}" >/dev/null 2>&1 || true
grep -o 'access("[^"]*/artwork/[^"]*"' "$work/opens" | sed 's/^access("//; s/"$//' > "$work/uses.txt"
mapfile -t uses < "$work/uses.txt"
cat "${uses[@]}" > /dev/null
t0=$(date +%s.%N)
cat "${uses[@]}" > "$work/uses.cat"
t1=$(date +%s.%N)
cat_time=$(/usr/bin/python3 -c "print(f'{$t1 - $t0:.3f}')")
printf 'stack phase: %ss | cat of every artwork use (%d files, %d MB): %ss | ratio x%s\n' "$phase" "${#uses[@]}" \
    "$(($(stat -c %s "$work/uses.cat") >> 20))" "$cat_time" "$(/usr/bin/python3 -c "print(f'{$phase / $cat_time:.2f}')")"
rm -f "$work/uses.cat"
# qpdf's writer by itself on as many linearized documents with object streams, each of
# as many pages as a stack has on average, copied from the same uses in turn, one
# after another in one process: what writing the stacks through qpdf costs at least.
g++ -O2 -std=c++20 -DPOINTERHOLDER_TRANSITION=4 "$(dirname "$0")/../engine/qpdf_writer_floor.cpp" \
    -lqpdf -o "$work/qpdf_writer_floor"
mkdir -p "$work/floor"
per_doc=$(( (${#uses[@]} + stacks / 2) / stacks ))
floor=$("$work/qpdf_writer_floor" stacks "$work/uses.txt" "$stacks" "$per_doc" "$work/floor")
rm -rf "$work/floor"
printf "qpdf's writer alone, %d documents of %d pages in one thread: %ss | x%s of the cat, stack phase x%s of it\n" \
    "$stacks" "$per_doc" "$floor" "$(/usr/bin/python3 -c "print(f'{$floor / $cat_time:.1f}')")" \
    "$(/usr/bin/python3 -c "print(f'{$phase / $floor:.2f}')")"

# One linearized qpdf process per stack, over the stack PDFs the run wrote.
mapfile -t built < <(find "$project/output/pdfStacks" -name '*.pdf' | sort)
mkdir -p "$work/per_stack"
t0=$(date +%s.%N)
for ((i = 0; i < ${#built[@]}; i++)); do
    qpdf --empty --linearize --object-streams=generate --pages "${built[$i]}" -- "$work/per_stack/$i.pdf"
done
t1=$(date +%s.%N)
per_stack=$(/usr/bin/python3 -c "print(f'{$t1 - $t0:.3f}')")
printf 'stack phase: %ss | one qpdf process per stack (%d): %ss | ratio x%s\n' "$phase" "${#built[@]}" \
    "$per_stack" "$(/usr/bin/python3 -c "print(f'{$phase / $per_stack:.2f}')")"
