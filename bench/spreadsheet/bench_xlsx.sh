#!/usr/bin/env bash
# Reads one large XLSX with our reader and with openpyxl (read-only mode), side by side,
# and prints both times, both peak memories and the speed ratio.
#   bench/spreadsheet/bench_xlsx.sh [build-dir] [rows]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
rows="${2:-100000}"
python="${PYTHON:-/usr/bin/python3}"

cmake --build "$build" --target spreadsheet_read >/dev/null
reader="$(find "$build" -name spreadsheet_read -type f -perm -u+x | head -n1)"
[ -x "$reader" ] || { echo "spreadsheet_read not found under $build" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
book="$work/bench.xlsx"
echo "making $rows x 10 workbook with openpyxl ..."
"$python" "$here/make_workbook.py" "$book" "$rows"
echo "workbook: $(du -h "$book" | cut -f1)"

# Elapsed seconds and peak resident kilobytes of one run, from GNU time.
measure() {
    local log="$work/time.log"
    /usr/bin/time -v "$@" >"$work/out.txt" 2>"$log"
    local wall rss
    wall="$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log")"
    rss="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")"
    # h:mm:ss or m:ss.xx to seconds
    wall="$(echo "$wall" | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')"
    echo "$wall $rss"
}

# Ours is short enough for scheduling noise to matter: take the median of five runs.
runs=()
ours_kb=0
for _ in 1 2 3 4 5; do
    read -r s kb < <(measure "$reader" "$book")
    runs+=("$s")
    [ "$kb" -gt "$ours_kb" ] && ours_kb="$kb"
done
ours_s="$(printf '%s\n' "${runs[@]}" | sort -g | sed -n 3p)"
echo "ours:     $(cat "$work/out.txt")  (runs: ${runs[*]} s)"
read -r peer_s peer_kb < <(measure "$python" "$here/read_openpyxl.py" "$book")
echo "openpyxl: $(cat "$work/out.txt")"

printf '\n%-10s %10s %14s\n' reader seconds "peak MiB"
printf '%-10s %10.2f %14.1f\n' ours "$ours_s" "$(echo "$ours_kb / 1024" | bc -l)"
printf '%-10s %10.2f %14.1f\n' openpyxl "$peer_s" "$(echo "$peer_kb / 1024" | bc -l)"
ratio="$(awk -v p="$peer_s" -v o="$ours_s" 'BEGIN { if (o < 0.01) o = 0.01; print p / o }')"
printf '\nspeed ratio (openpyxl / ours): %.1fx  (target: at least 20x)\n' "$ratio"
