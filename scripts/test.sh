#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and runs every test with CTest.
# The benchmarks are built too, in an optimised configuration, so that they never rot; they are
# not run here (see bench/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"
