#!/usr/bin/env bash
# Installs every Debian package that Pivot's build, tests, game and content tools need.
# Safe to run again: when everything is already there it does nothing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # engine: JSON assets, MP3 decoding
  nlohmann-json3-dev libmpg123-dev libpng-dev
  # desktop backend: window, OpenGL, text, fonts
  libsdl2-dev libsdl2-ttf-dev libgl-dev libgles-dev fonts-dejavu-core
  # audio plug-in: tempo stretching; MP3 encoding for its tests
  libsoundtouch-dev libmp3lame-dev
  # spectrum bars: the recorder's FFT
  libkissfft-dev
  # content: the songs are rendered with FluidSynth from a General MIDI soundfont
  # (FluidR3 is the default soundfont, TimGM6mb the small fallback; libebur128 measures their loudness)
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont libebur128-dev
  # own songs: the tempo and first beat of a player's song
  libaubio-dev
  # running without a display, and screenshots
  xvfb xauth x11-utils imagemagick
  # the press-to-stamp measurement sends key presses through the X test extension
  libxtst-dev
  # presses are stamped the moment they arrive through the X input extension
  libxi-dev
  # the browser build (scripts/web.sh) and its test in headless chromium (driven from Node.js)
  emscripten chromium libstb-dev nodejs
)

bash "$(dirname "$0")/install_packages.sh" setup "${packages[@]}"

# The browser test drives chromium with puppeteer-core, from npm, kept in tools/web/node_modules.
# Debian's npm only when this Node.js came without one (NodeSource's includes it).
web_tools="$(cd "$(dirname "$0")/../tools/web" && pwd)"
if ! command -v npm >/dev/null 2>&1; then
  bash "$(dirname "$0")/install_packages.sh" setup npm
fi
if [ ! -d "$web_tools/node_modules/puppeteer-core" ]; then
  echo "setup: installing puppeteer-core into tools/web/node_modules"
  (cd "$web_tools" && npm install --no-audit --no-fund --no-package-lock)
fi
