#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan and UBSan) and runs each over its seed corpus for a
# while; fails on any crash, leak, timeout or out-of-memory.
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS is the time each target gets (default 20); TARGETs are names like form_file or picture
# (default: all of fuzz/corpus). Environment: FUZZ_BUILD (build folder, default build/fuzz),
# JOBS (parallel compile jobs and targets run at once, default the number of processors),
# RSS_MB (memory limit of each run, default 2048). New inputs a run finds go to
# FUZZ_BUILD/corpus/TARGET, never into the committed seeds; a failing input is kept in
# FUZZ_BUILD/artifacts/TARGET and the run's log in FUZZ_BUILD/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
build=${FUZZ_BUILD:-build/fuzz}
jobs=${JOBS:-$(nproc)}
rss=${RSS_MB:-2048}
if (($#)); then targets=("$@"); else mapfile -t targets < <(ls fuzz/corpus); fi

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFORMBARS_FUZZ=ON -DFORMBARS_BUILD_BENCH=OFF -DFORMBARS_BUILD_TESTS=OFF -DFORMBARS_INSTALL=OFF -DFORMBARS_QT=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz

# Leak checking stays on; only fontconfig's and libdbus's process-long caches are excused.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/logs"

run() {
    local t=$1 work="$build/corpus/$1"
    mkdir -p "$work" "$build/artifacts/$t"
    if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb="$rss" -timeout=25 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "$work" "fuzz/corpus/$t" \
        >"$build/logs/$t.log" 2>&1; then
        echo "fuzz_$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" |
            grep -o '[0-9]*$') runs, $(grep -o 'cov: [0-9]*' "$build/logs/$t.log" | tail -1)"
    else
        echo "fuzz_$t FAILED (see $build/logs/$t.log):"
        grep -E "ERROR|SUMMARY|Test unit written" "$build/logs/$t.log" | head -5
        return 1
    fi
}

failed=0
pids=()
for t in "${targets[@]}"; do
    run "$t" &
    pids+=($!)
    if ((${#pids[@]} >= jobs)); then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
