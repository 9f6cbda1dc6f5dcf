#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and runs every test with CTest.
# The benchmarks are built in the same configuration, so that they never rot; they are not run
# here (run them from the bench preset, see README.md).
# The browser build (build/web, scripts/web.sh) is built from the test build's content, so that
# the browser test (WebPage.*) plays the page in headless chromium with the rest.
# When clang is installed, every fuzz target also runs for a few seconds on its corpus
# (PIVOT_FUZZ_SECONDS, default 5; scripts/fuzz.sh runs them longer). A test that did not run
# fails the command unless tests/AllowedSkips.txt names it with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
PIVOT_WEB_JOBS="$jobs" bash scripts/web.sh

failed=0
if command -v clang++ >/dev/null 2>&1; then
  PIVOT_JOBS="$jobs" bash scripts/fuzz.sh "${PIVOT_FUZZ_SECONDS:-5}" || failed=1
else
  echo "test: clang is not installed, so the fuzz targets are not run (apt-get install clang to run them)"
fi

junit="$PWD/build/test/junit.xml"
log="$PWD/build/test/ctest.log"
rm -f "$junit"
# The desktop backend's tests open real windows: without a display they run under a virtual one,
# with Mesa's software OpenGL.
ctest_command=(ctest --preset test -j "$jobs" --output-junit "$junit")
if [ -z "${DISPLAY:-}" ]; then
  ctest_command=(xvfb-run -a -s "-screen 0 1280x1024x24" "${ctest_command[@]}")
fi
"${ctest_command[@]}" 2>&1 | tee "$log" || failed=1

if ! bash scripts/check_skips.sh "$junit"; then
  failed=1
  # CTest's summary line stays the last line of the output.
  grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
fi
exit "$failed"
