#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $BUILD_DIR) and runs each for SECONDS (default 8) from its corpus: the
# inputs it found before (build-fuzz/corpus/<name>/) and the seeds in fuzz/corpus/<name>/ if any.
# A crash keeps its input as build-fuzz/crashes/<name>-* and fails the script.
#   usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

seconds="${1:-8}"
dir="${BUILD_DIR:-build-fuzz}"
jobs="${JOBS:-$(nproc)}"

targets=()
for source in fuzz/*_fuzz.cpp; do
  [ -e "$source" ] && targets+=("$(basename "$source" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz/*_fuzz.cpp"
  exit 0
fi

extra=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=true
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables: quick to build, good stack traces, and the asserts stay on.
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DUNVEIL_FUZZ=ON -DUNVEIL_TESTS=OFF -DUNVEIL_BENCH=OFF "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp}"
mkdir -p "$dir/crashes"
failed=()
for t in "${targets[@]}"; do
  corpus=("$dir/corpus/$t")
  mkdir -p "${corpus[0]}"
  [ -d "fuzz/corpus/$t" ] && corpus+=("fuzz/corpus/$t")
  echo "fuzz: $t for ${seconds}s"
  if ! "$dir/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/crashes/$t-" "${corpus[@]}" >"$dir/$t.log" 2>&1; then
    tail -n 40 "$dir/$t.log"
    failed+=("$t")
  else
    grep -E "^(stat::number_of_executed_units|Done )" "$dir/$t.log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $dir/crashes/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no failure"
