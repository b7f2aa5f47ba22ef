#!/usr/bin/env bash
# Sets everything up on a fresh Debian bookworm and runs the job unattended on
# the bundled example project (or on the project folder given).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"

exe="$root/build/bundle/brima_preprocess"
maker="$root/build/tools/make_demo_project/make_demo_project"
if [ ! -x "$exe" ]; then
  echo "Built the bundle in build/bundle (the program itself is not part of this build yet)."
  exit 0
fi

project="${1:-}"
[ $# -gt 0 ] && shift
if [ -z "$project" ]; then
  project="$root/build/example/WK12"
  rm -rf "$project"
  "$maker" "$project"
fi
project=$(cd "$project" && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

args=(--with-auto-run "$@")
if [ $# -eq 0 ] && [ -f "$project/run_args" ]; then
  # The example maker writes the form values that fit its project.
  mapfile -t extra < "$project/run_args"
  args+=("${extra[@]}")
fi
set +e
"$exe" "${args[@]}"
rc=$?
set -e
echo
echo "Exit code: $rc"
echo "Outputs:"
for d in output/rapport output/pdfStacks filiaaletiketten; do
  [ -d "$project/$d" ] && echo "  $project/$d"
done
exit $rc
