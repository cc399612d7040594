#!/usr/bin/env bash
# Runs every fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer
# for the given number of seconds (default 60), all targets at once.
#   fuzz/run.sh [SECONDS] [TARGET...]
#   fuzz/run.sh --replay [TARGET...]
#   fuzz/run.sh --findings [TARGET...]
# Builds with clang into ${QOR_FUZZ_BUILD_DIR:-build-fuzz}.  Each target
# starts from its stored corpus (fuzz/corpus/<target>, read only) and keeps
# what it learns in <build>/fuzz-work/<target>; a crashing or slow input is
# written to <build>/fuzz-artifacts/ and ends that target's run.  Minimise
# it (-minimize_crash=1), fix the fault and add the input to the corpus.
# --replay only builds the targets (so a source clang refuses fails) and runs
# each once over its stored corpus, without fuzzing; CI runs it.
# --findings runs each input of fuzz/findings/<target> on its own and says
# which still fail (inputs that found a fault not mended yet; one that
# passes can join the corpus).
# An input that runs longer than QOR_FUZZ_TIMEOUT seconds (default 20) is a
# finding too.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
replay=0
findings=0
timeout=${QOR_FUZZ_TIMEOUT:-20}
if [ "${1:-}" = "--replay" ] || [ "${1:-}" = "--findings" ]; then
  [ "$1" = "--replay" ] && replay=1 || findings=1
  shift
  seconds=0
else
  seconds=${1:-60}
  shift || true
fi
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz/run.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
build=${QOR_FUZZ_BUILD_DIR:-$top/build-fuzz}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}

"$top/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQOR_FUZZ=ON -DQOR_SANITIZE=ON -DQOR_BUILD_BENCH=OFF -DQOR_BUILD_EXAMPLES=OFF
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$top"/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
cmake --build "$build" -j "${QOR_JOBS:-$(nproc)}" --target $(printf 'qor_fuzz_%s ' "${targets[@]}")

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-tmp"
if [ $findings -eq 1 ]; then
  for t in "${targets[@]}"; do
    [ -d "$top/fuzz/findings/$t" ] || continue
    for input in "$top"/fuzz/findings/"$t"/*; do
      log="$build/fuzz-$t-finding-$(basename "$input").log"
      if QOR_TEST_TMP="$build/fuzz-tmp" "$build/fuzz/qor_fuzz_$t" -runs=0 -timeout="$timeout" -rss_limit_mb=2560 \
          "$input" >"$log" 2>&1; then
        echo "$t/$(basename "$input"): passes"
      else
        echo "$t/$(basename "$input"): fails: $(grep -m1 -E 'fuzz fault|ERROR: |SUMMARY' "$log" || echo "see $log")"
      fi
    done
  done
  exit 0
fi
if [ $replay -eq 1 ]; then
  # -runs=0 executes every stored input once and stops.
  status=0
  for t in "${targets[@]}"; do
    if QOR_TEST_TMP="$build/fuzz-tmp" "$build/fuzz/qor_fuzz_$t" -runs=0 -timeout="$timeout" -rss_limit_mb=2560 \
        -artifact_prefix="$build/fuzz-artifacts/$t-" "$top/fuzz/corpus/$t" >"$build/fuzz-$t-replay.log" 2>&1; then
      echo "$t: corpus replayed ($(ls "$top/fuzz/corpus/$t" | wc -l) inputs)"
    else
      echo "$t: FINDING while replaying the corpus, see $build/fuzz-$t-replay.log"
      tail -n 30 "$build/fuzz-$t-replay.log"
      status=1
    fi
  done
  exit $status
fi
status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/fuzz-work/$t"
  QOR_TEST_TMP="$build/fuzz-tmp" "$build/fuzz/qor_fuzz_$t" \
    -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$t-" \
    "$build/fuzz-work/$t" "$top/fuzz/corpus/$t" >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "${targets[$i]}: no finding ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-${targets[$i]}.log" || true))"
  else
    echo "${targets[$i]}: FINDING, see $build/fuzz-${targets[$i]}.log and $build/fuzz-artifacts/"
    status=1
  fi
done
exit $status
