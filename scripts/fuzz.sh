#!/usr/bin/env bash
# Fuzzes the readers of outside input: builds the targets of fuzz/ with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, runs each for the
# given seconds (default 60), a few at a time, and exits non-zero when any of them
# crashed, leaked, timed out or ran out of memory.
#   scripts/fuzz.sh [seconds]        FUZZ_JOBS=4 targets at once, FUZZ_TARGETS="a b" to pick
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
jobs="${FUZZ_JOBS:-4}"

"$root/scripts/install-deps.sh"

# Debian's clang-14 cannot compile std::source_location; take the newest clang the
# archive offers from 16 down.
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
find_clang() {
  for v in 16 15; do
    if grep -q "Candidate: [0-9]" <<< "$(apt-cache policy "clang-$v" 2>/dev/null)"; then
      clang_version=$v
      return
    fi
  done
}
clang_version=""
find_clang
# A fresh machine may not have read the archive's package lists yet.
if [ -z "$clang_version" ]; then
  $SUDO apt-get update -qq
  find_clang
fi
[ -n "$clang_version" ] || { echo "fuzz: no clang 15 or 16 in the package archive" >&2; exit 2; }
need=()
# llvm for the symbolizer of the sanitizers' reports.
for p in "clang-$clang_version" "libclang-rt-$clang_version-dev" "llvm-$clang_version"; do
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# qpdf's JSON.hh destroys a vector of the class it is still defining; clang rejects
# that in C++20 with libstdc++ 12. A copy with that destructor defined after the class
# is found first.
shadow="$build/shadow"
mkdir -p "$shadow/qpdf"
sed -e 's/virtual ~JSON_array() = default;/inline virtual ~JSON_array();/' \
    -e '/^#endif \/\/ JSON_HH/i inline JSON::JSON_array::~JSON_array() = default;' \
    /usr/include/qpdf/JSON.hh > "$shadow/qpdf/JSON.hh"

# ASan and UBSan come from the build's own sanitizer setting; libFuzzer's coverage on top.
flags="-g -O1 -fsanitize=fuzzer-no-link -isystem $shadow"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="clang-$clang_version" -DCMAKE_CXX_COMPILER="clang++-$clang_version" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DQV_SANITIZE=address -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_WERROR=OFF "${launcher[@]}" > "$build/configure.log"
cmake --build "$build" --target fuzzers -j "${FUZZ_BUILD_JOBS:-10}"

targets=(${FUZZ_TARGETS:-$(cd "$root/fuzz" && ls ./*_fuzzer.cpp | sed 's|^\./||; s|\.cpp$||')})
export ASAN_SYMBOLIZER_PATH="/usr/lib/llvm-$clang_version/bin/llvm-symbolizer"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
logs="$build/logs"
mkdir -p "$logs" "$build/artifacts"

run_one() {
  local t="$1" corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  # libfyaml has no frame pointers: only the slow unwinder shows the frames that
  # fuzz/lsan.supp names.
  local asan="$ASAN_OPTIONS"
  [ "$t" = manifest_fuzzer ] && asan="$asan:fast_unwind_on_malloc=0"
  set +e
  ASAN_OPTIONS="$asan" "$build/fuzz/$t" "$corpus" "$root/fuzz/seeds/$t" \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 > "$logs/$t.log" 2>&1
  echo $? > "$logs/$t.rc"
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  echo "fuzz: $t for ${seconds}s"
  rm -f "$logs/$t.rc"
  run_one "$t" &
done
wait
failed=0
for t in "${targets[@]}"; do
  if [ "$(cat "$logs/$t.rc" 2>/dev/null)" = "0" ]; then
    echo "fuzz: $t clean ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$logs/$t.log" | awk '{print $2}') runs)"
  else
    failed=1
    echo "fuzz: $t FAILED, see $logs/$t.log" >&2
    grep -m3 -E "ERROR: |SUMMARY: |runtime error" "$logs/$t.log" >&2 || true
  fi
done
exit $failed
