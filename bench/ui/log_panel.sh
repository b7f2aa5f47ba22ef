#!/usr/bin/env bash
# The run's log panel on a large week: the unattended program on a synthetic week of many
# stores and artwork files, which logs thousands of entries and shows all of them when the
# run ends. Prints the whole process's wall time and peak memory next to the run's own span
# (first to last log entry), so the window side's share stands out. With a second build
# directory, both builds run on the same week and the ratios are printed side by side.
#
#   bench/ui/log_panel.sh [build-dir] [other-build-dir] [stores] [extra-artwork]
set -euo pipefail

build=${1:-build}
other=${2:-}
stores=${3:-500}
artwork=${4:-1000}
maker="$build/tools/make_demo_project/make_demo_project"
for b in "$build" $other; do
    [[ -x $b/bundle/brima_preprocess ]] || { echo "build the program in $b first" >&2; exit 2; }
done
[[ -x $maker ]] || { echo "build make_demo_project in $build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/WK12" --stores "$stores" --extra-artwork "$artwork" >/dev/null
cp -a "$work/WK12" "$work/pristine"

# Runs one build on a fresh copy of the week (same paths every time); prints
# "wall peak_kb span entries".
measure() {
    rm -rf "$work/WK12"
    cp -a "$work/pristine" "$work/WK12"
    mapfile -t args < "$work/WK12/run_args"
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%e %M' -o "$work/time" \
        "$1/bundle/brima_preprocess" --with-auto-run "${args[@]}" >/dev/null 2>&1 || true
    read -r wall peak_kb < "$work/time"
    local log
    log=$(ls "$work"/WK12/runbestanden/*.log)
    /usr/bin/python3 - "$log" "$wall" "$peak_kb" <<'PY'
import sys, datetime, re
stamp = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  ")
lines = [l for l in open(sys.argv[1], encoding="utf-8").read().splitlines() if stamp.match(l)]
t = lambda l: datetime.datetime.strptime(l[:23], "%Y-%m-%d %H:%M:%S.%f")
span = (t(lines[-1]) - t(lines[0])).total_seconds()
print(sys.argv[2], sys.argv[3], f"{span:.3f}", len(lines))
PY
}

report() {
    read -r wall peak_kb span entries <<< "$2"
    printf '%-28s %6d entries | process %7.2fs, peak %4d MB | run span %7.2fs | process/run x%.2f\n' \
        "$1" "$entries" "$wall" "$((peak_kb / 1024))" "$span" \
        "$(/usr/bin/python3 -c "print($wall / max($span, 0.001))")"
}

echo "week: $stores stores, $artwork extra artwork files"
first=$(measure "$build")
report "$build" "$first"
if [[ -n $other ]]; then
    second=$(measure "$other")
    report "$other" "$second"
    read -r w1 m1 _ _ <<< "$first"
    read -r w2 m2 _ _ <<< "$second"
    /usr/bin/python3 -c "print(f'$build against $other: wall x{$w1 / $w2:.2f}, peak memory x{$m1 / $m2:.2f}')"
fi
