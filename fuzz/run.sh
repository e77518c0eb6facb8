#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) into
# build-fuzz/ and runs each one, seeded from the game's content and the driver scripts.
#
#   fuzz/run.sh time SECONDS    each target for SECONDS (CI: a bounded run)
#   fuzz/run.sh runs N          each target for N inputs (e.g. 1000000)
#   fuzz/run.sh replay          only the kept fixtures (fuzz/fixtures/TARGET/*)
#
# FUZZ_TARGETS picks targets (default "scene_loader driver_line level_play"); FUZZ_BUILD_DIR the
# folder; FUZZ_SEEDS more folders of level files to seed level_play with (space-separated).
# A crash is written to build-fuzz/findings/TARGET/; copy it into fuzz/fixtures/TARGET/ once
# fixed, so that every later run (and the test suite) replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-time}"
amount="${2:-60}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
targets="${FUZZ_TARGETS:-scene_loader driver_line level_play}"
jobs="$(nproc 2>/dev/null || echo 2)"

# -O1 and line tables only: quick to build, still fast enough to fuzz.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DNEATLY_FUZZ=ON -DNEATLY_BUILD_TESTS=OFF -DNEATLY_BUILD_BENCH=OFF >/dev/null
for t in $targets; do
  cmake --build "$build" -j"$jobs" --target "neatly_fuzz_$t" >/dev/null
done

seed() {  # seed TARGET DIR: the starting inputs
  local target="$1" dir="$2"
  mkdir -p "$dir"
  case "$target" in
    scene_loader)
      find assets/scenes assets/Resources tests/assets -name '*.json' -print0 |
        while IFS= read -r -d '' f; do cp "$f" "$dir/$(echo "$f" | tr '/ ' '__')"; done
      ;;
    level_play)
      # Every kind of level (the catalogue's, the rotation series', a generated one of each kind),
      # the test levels and the scenes, plus any folders in FUZZ_SEEDS.
      # shellcheck disable=SC2086
      find "assets/Resources/Diveri Zevo" assets/Resources/RotationLevel "tests/assets/Resources/Diveri Zevo" \
        "tests/assets/Resources/Test Levels" tests/assets/generated assets/scenes ${FUZZ_SEEDS:-} \
        -name '*.json' -print0 |
        while IFS= read -r -d '' f; do cp "$f" "$dir/$(echo "$f" | tr '/ ' '__')"; done
      ;;
    driver_line)
      local n=0
      # Each scene by name, so that a run starts from every one of them.
      for f in assets/scenes/*.json tests/assets/scenes/*.json; do
        n=$((n + 1))
        printf '{"cmd":"scene","name":"%s"}' "$(basename "$f" .json)" >"$dir/line-$n"
      done
      for f in tests/scripts/*.jsonl; do
        while IFS= read -r line; do
          case "$line" in '#'* | '') continue ;; esac
          n=$((n + 1))
          printf '%s' "$line" >"$dir/line-$n"
        done <"$f"
      done
      ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in $targets; do
  bin="$build/fuzz/neatly_fuzz_$t"
  fixtures="fuzz/fixtures/$t"
  if [ -d "$fixtures" ] && [ -n "$(ls -A "$fixtures")" ]; then
    echo "== $t: replaying $(ls "$fixtures" | wc -l) fixtures"
    "$bin" -runs=0 "$fixtures"/* >/dev/null 2>&1 || { echo "$t: a fixture fails"; status=1; }
  fi
  [ "$mode" = replay ] && continue
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$findings"
  [ -d "$corpus" ] || seed "$t" "$corpus"
  case "$mode" in
    time) limit="-max_total_time=$amount" ;;
    runs) limit="-runs=$amount" ;;
    *) echo "usage: $0 time SECONDS | runs N | replay" >&2; exit 64 ;;
  esac
  max_len=65536
  [ "$t" = driver_line ] && max_len=4096
  echo "== $t: $mode $amount"
  if ! "$bin" "$limit" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" 2>"$build/$t.log"; then
    echo "$t: found a fault; see $build/$t.log and $findings/"
    tail -40 "$build/$t.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|cov: " "$build/$t.log" | tail -3
done
exit $status
