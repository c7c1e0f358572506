#!/usr/bin/env bash
# Installs what is missing, checks the formatting, and builds and runs every test: in an
# ordinary build with warnings as errors, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the core's tests (the writer and backup threads) with
# ThreadSanitizer; then builds the libFuzzer targets with clang and runs each briefly.
# Each step prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# Build folders share ccache hits across clones of the same tree.
export CCACHE_BASEDIR="$PWD"
started=$SECONDS
step_started=$SECONDS
step() {
  [ "$step_started" -ne "$SECONDS" ] && echo "   ($((SECONDS - step_started)) s)"
  step_started=$SECONDS
  echo "== $*"
}

step "formatting (clang-format)"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "Some files are not formatted: run clang-format -i on them." >&2
  exit 1
fi

step "ordinary build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

step "sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON \
  -DTESSARY_WERROR=ON -DTESSARY_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

step "ThreadSanitizer (core tests and the crash test)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_TSAN=ON \
  -DTESSARY_WERROR=ON -DTESSARY_BUILD_GUI=OFF -DTESSARY_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target core_tests save_crash_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -E '_corpus_replay$'

step "libFuzzer targets (clang)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARY_FUZZ=ON -DTESSARY_WERROR=ON -DTESSARY_BUILD_TESTS=OFF -DTESSARY_BUILD_BENCH=OFF \
  -DTESSARY_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
# A few seconds of each, so a target that crashes at once or cannot start is noticed;
# what they find goes to a scratch folder, not into the committed corpora.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$scratch/$name"
  (cd "$scratch" && "$OLDPWD/$target" -max_total_time=5 -print_final_stats=0 \
    "$scratch/$name" "$OLDPWD/fuzz/corpus/$name" 2>"$scratch/$name.log") || {
    cat "$scratch/$name.log"
    echo "fuzz target $name failed" >&2
    exit 1
  }
  echo "$name: $(tail -1 "$scratch/$name.log")"
done

step "done"
echo "all steps: $((SECONDS - started)) s"
