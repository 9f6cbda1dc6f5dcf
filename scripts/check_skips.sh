#!/usr/bin/env bash
# Fails when CTest left a test unrun that tests/AllowedSkips.txt does not name: reads the JUnit
# file of a CTest run (ctest --output-junit FILE) and prints every unexpected skip.
#
#   scripts/check_skips.sh JUNIT_FILE [ALLOW_LIST]
set -euo pipefail
junit="$1"
allow_list="${2:-$(dirname "$0")/../tests/AllowedSkips.txt}"
if [ ! -f "$junit" ]; then
  echo "test: no JUnit file $junit: CTest did not write its results" >&2
  exit 1
fi

allowed="$(grep -v '^[[:space:]]*\(#\|$\)' "$allow_list" | awk '{print $1}')"
unexpected=0
# One "<status> <test name>" line per test that CTest did not run (skipped, disabled, not found).
while IFS= read -r line; do
  status="${line%% *}"
  name="${line#* }"
  name="${name%%  # GetParam()*}"
  if ! grep -qxF -- "$name" <<<"$allowed"; then
    echo "test: $name did not run ($status) and is not an allowed skip: make it run, or add it with its reason to tests/AllowedSkips.txt" >&2
    unexpected=$((unexpected + 1))
  fi
done < <(grep -o '<testcase name="[^"]*"[^>]*status="[a-z]*"' "$junit" |
         sed -E 's/^<testcase name="([^"]*)".*status="([a-z]*)"$/\2 \1/' | grep -v '^\(run\|fail\) ' || true)

if [ "$unexpected" -gt 0 ]; then
  echo "test: $unexpected test(s) did not run without being allowed to" >&2
  exit 1
fi
