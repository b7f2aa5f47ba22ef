#!/usr/bin/env bash
# Reads one large XLSX with our reader, with openpyxl (read-only mode) and with the
# inflate-and-scan floor in C (xlsx_floor.c: libzip + libdeflate + memchr), side by
# side, and prints the times (wall and processor), the peak memories and the ratios
# (targets: openpyxl / ours >= 20, ours / floor <= 3).
# BASELINE_READER=<spreadsheet_read of an earlier build> adds that build's times.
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
cc -O2 "$here/xlsx_floor.c" -lzip -ldeflate -o "$work/xlsx_floor"
book="$work/bench.xlsx"
echo "making $rows x 10 workbook with openpyxl ..."
"$python" "$here/make_workbook.py" "$book" "$rows"
echo "workbook: $(du -h "$book" | cut -f1)"

# Wall seconds, processor seconds (user + system) and peak resident kilobytes of one run.
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.log" "$@" >"$work/out.txt"
    awk '{printf "%s %.3f %s\n", $1, $2 + $3, $4}' "$work/time.log"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Ours and the floor are short enough for scheduling noise to matter: the median of
# five runs each, alternating.
declare -a ow oc fw fc bw bc
ours_kb=0
floor_kb=0
base_kb=0
"$work/xlsx_floor" "$book" >/dev/null
for _ in 1 2 3 4 5; do
    if [ -n "${BASELINE_READER:-}" ]; then
        read -r w c kb < <(measure "$BASELINE_READER" "$book")
        bw+=("$w"); bc+=("$c")
        [ "$kb" -gt "$base_kb" ] && base_kb="$kb"
    fi
    read -r w c kb < <(measure "$reader" "$book")
    ow+=("$w"); oc+=("$c")
    [ "$kb" -gt "$ours_kb" ] && ours_kb="$kb"
    cp "$work/out.txt" "$work/ours.txt"
    read -r w c kb < <(measure "$work/xlsx_floor" "$book")
    fw+=("$w"); fc+=("$c")
    [ "$kb" -gt "$floor_kb" ] && floor_kb="$kb"
done
echo "ours:     $(cat "$work/ours.txt")"
echo "floor:    $(cat "$work/out.txt")"
read -r peer_w peer_c peer_kb < <(measure "$python" "$here/read_openpyxl.py" "$book")
echo "openpyxl: $(cat "$work/out.txt")"

ours_w=$(median "${ow[@]}"); ours_c=$(median "${oc[@]}")
floor_w=$(median "${fw[@]}"); floor_c=$(median "${fc[@]}")
printf '\n%-10s %10s %10s %12s\n' reader "wall s" "cpu s" "peak MiB"
printf '%-10s %10.2f %10.2f %12.1f\n' ours "$ours_w" "$ours_c" "$(echo "$ours_kb / 1024" | bc -l)"
printf '%-10s %10.2f %10.2f %12.1f\n' floor "$floor_w" "$floor_c" "$(echo "$floor_kb / 1024" | bc -l)"
printf '%-10s %10.2f %10.2f %12.1f\n' openpyxl "$peer_w" "$peer_c" "$(echo "$peer_kb / 1024" | bc -l)"
if [ -n "${BASELINE_READER:-}" ]; then
    base_w=$(median "${bw[@]}"); base_c=$(median "${bc[@]}")
    printf '%-10s %10.2f %10.2f %12.1f\n' baseline "$base_w" "$base_c" "$(echo "$base_kb / 1024" | bc -l)"
fi
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 0.01) b = 0.01; printf "%.1f", a / b }'; }
printf '\nspeed ratio (openpyxl / ours): wall %sx, cpu %sx  (target: at least 20x)\n' \
    "$(ratio "$peer_w" "$ours_w")" "$(ratio "$peer_c" "$ours_c")"
printf 'floor ratio (ours / floor): wall x%s, cpu x%s  (target: at most 3x)\n' \
    "$(ratio "$ours_w" "$floor_w")" "$(ratio "$ours_c" "$floor_c")"
if [ -n "${BASELINE_READER:-}" ]; then
    printf 'floor ratio (baseline / floor): wall x%s, cpu x%s\n' \
        "$(ratio "$base_w" "$floor_w")" "$(ratio "$base_c" "$floor_c")"
fi
