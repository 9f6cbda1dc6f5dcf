#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for SECONDS on its corpus, all at once.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 5 seconds, every target)
#
# Each target starts from the packaged files: the content sources, the game's packaged output
# of any build in build/ (resources/), tests/data and the seeds in fuzz/seeds/<target> (the WAV
# and prefs formats, which nothing else in the tree ships). What a
# run learns stays in build/fuzz/corpus/<target>. An input that crashes, leaks, times out or
# breaks a check is written to build/fuzz/findings/ and the script fails, naming the file;
# replay it with `build/fuzz/fuzz/<target> <file>`.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-5}"
shift || true
all_targets=(level_fuzz recording_fuzz json_asset_fuzz wav_fuzz prefs_fuzz)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the fuzz targets need it (apt-get install clang)." >&2
  exit 1
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${PIVOT_JOBS:-$(nproc)}"

build=build/fuzz
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/findings"

# Copies the files matching PATTERN below each existing FOLDER into the target's seed folder.
collect() {
  local target="$1" pattern="$2"
  shift 2
  mkdir -p "$seeds/$target"
  local folder file n=0
  for folder in "$@"; do
    [ -d "$folder" ] || continue
    while IFS= read -r -d '' file; do
      n=$((n + 1))
      cp "$file" "$seeds/$target/$n-$(basename "$file")"
    done < <(find "$folder" -type f -name "$pattern" -print0)
  done
}

packaged=()
for folder in build/*/game/resources; do
  [ "$folder" = "$build/game/resources" ] || packaged+=("$folder")
done

# Levels: every content level's path (its `path` lines joined) and every song's level string.
mkdir -p "$seeds/level_fuzz"
for level in content/levels/*.level; do
  sed -n 's/^path[[:space:]]\{1,\}\([^[:space:]#]*\).*/\1/p' "$level" | tr -d '\n' \
    > "$seeds/level_fuzz/$(basename "$level" .level).txt"
done
n=0
while IFS= read -r -d '' clip; do
  n=$((n + 1))
  sed -n 's/.*"levelData"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$clip" | tr -d '\n' \
    > "$seeds/level_fuzz/clip-$n.txt"
done < <(find tests/data/resources "${packaged[@]}" -path '*clips*' -name '*.json' -print0 2>/dev/null)

collect recording_fuzz '*.bytes' tests/data/recordings "${packaged[@]}"
collect json_asset_fuzz '*.json' content tests/data/resources "${packaged[@]}"
collect wav_fuzz '*.wav' tests/data "${packaged[@]}"

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$seeds/$target"
  extra_seeds=()
  [ -d "fuzz/seeds/$target" ] && extra_seeds+=("fuzz/seeds/$target")
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "$seeds/$target" "${extra_seeds[@]}" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$build/$target.log" | tail -1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    failed=1
    echo "fuzz: $target FAILED after ${runs:-?} runs; its log ($build/$target.log) ends:" >&2
    tail -n 40 "$build/$target.log" >&2
    ls "$build/findings/$target-"* 2>/dev/null | sed 's/^/fuzz: input that fails: /' >&2 || true
  fi
done
exit "$failed"
