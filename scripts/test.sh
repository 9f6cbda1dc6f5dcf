#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and runs every test with CTest.
# The benchmarks are built in the same configuration, so that they never rot; they are not run
# here (run them from the bench preset, see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
# The desktop backend's tests open real windows: without a display they run under a virtual one,
# with Mesa's software OpenGL.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset test -j "$jobs"
else
  ctest --preset test -j "$jobs"
fi
