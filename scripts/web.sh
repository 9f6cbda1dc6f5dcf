#!/usr/bin/env bash
# The browser build of Pivot. `bash scripts/web.sh` installs what it needs (emscripten, chromium,
# stb), builds build/web/ (index.html, pivot.js, pivot.wasm, and the packaged files beside them
# under pivot/ with their list pivot/manifest.json) and prints where it is;
# `bash scripts/web.sh serve` builds and then serves that folder on 127.0.0.1;
# `bash scripts/web.sh check-levels` plays every level in headless chromium, and `measure` times
# the page's start and runs it as on a phone (see below);
# `bash scripts/web.sh check` builds, serves it for a moment and opens it in headless chromium
# (tools/web/check_page.mjs, with puppeteer-core from npm): the home screen, then level 0 played by
# the auto player to its result line (each page is started by one click on its "Tap to start" screen), then reloaded to see that level's record loaded back from the
# browser's storage; the screenshots go to build/web/check/.
# The packaged levels and sprites come from the desktop build's content step (build/test/game):
# build that first (see the README); the web build copies the page's files from there.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/web"
content="${PIVOT_WEB_CONTENT:-$root/build/test/game}"
port="${PIVOT_WEB_PORT:-8080}"

packages=(emscripten chromium libstb-dev nlohmann-json3-dev fonts-dejavu-core)
bash "$root/scripts/install_packages.sh" web "${packages[@]}"

if [ ! -d "$content/resources" ]; then
  echo "web: the packaged resources are missing ($content/resources)." >&2
  echo "web: build the desktop game first: cmake --preset test && cmake --build --preset test -j 4" >&2
  echo "web: (or point PIVOT_WEB_CONTENT at a build's game folder)" >&2
  exit 1
fi

# Emscripten's JavaScript optimiser finds its modules only through Debian's Node.js folder.
export NODE_PATH=/usr/share/nodejs
cd "$root"
cmake --preset web -DPIVOT_WEB_CONTENT="$content" >/dev/null
cmake --build --preset web -j "${PIVOT_WEB_JOBS:-4}"
echo "web: built $build/index.html"
ls -l "$build"/index.html "$build"/pivot.js "$build"/pivot.wasm "$build"/pivot/manifest.json
du -sh "$build"/pivot/resources "$build"/pivot/fonts "$build"/pivot/streaming_assets

if [ "${1:-}" = "check" ] || [ "${1:-}" = "check-levels" ] || [ "${1:-}" = "measure" ]; then
  if [ ! -d "$root/tools/web/node_modules/puppeteer-core" ]; then
    (cd "$root/tools/web" && npm install --no-audit --no-fund --no-package-lock)
  fi
fi

# `check-levels`: every level in headless chromium with the auto player for 10 s of song time
# each (its song starts and goes on with the audio clock, the tiles advance, no error), one line a
# level; then one long level (PIVOT_WEB_LONG_LEVEL, 16 by default) played to its end. Minutes.
if [ "${1:-}" = "check-levels" ]; then
  node "$root/tools/web/browser_test.mjs" "$build" levels --levels "${PIVOT_WEB_LEVELS:-0-16}" --song-s 10
  node "$root/tools/web/browser_test.mjs" "$build" long --level "${PIVOT_WEB_LONG_LEVEL:-16}" --wait-s 600
  exit 0
fi

# `measure`: the page's start (median of 5 loads: "Tap to start", the first frame, what is fetched
# before the game starts) and the phone run with its screenshots in build/web/check/.
if [ "${1:-}" = "measure" ]; then
  node "$root/tools/web/browser_test.mjs" "$build" startup --loads 5
  node "$root/tools/web/browser_test.mjs" "$build" phone --shots "$build/check"
  exit 0
fi

if [ "${1:-}" = "check" ]; then
  mkdir -p "$build/check"
  (cd "$build" && exec python3 -m http.server "$port" --bind 127.0.0.1 >"$build/check/server.log" 2>&1) &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
  done
  node "$root/tools/web/check_page.mjs" "http://127.0.0.1:$port/" "$build/check/home.png" \
    --tap-screen-shot "$build/check/tap-to-start.png"
  node "$root/tools/web/check_page.mjs" "http://127.0.0.1:$port/?level=0&autoplay=1" "$build/check/level0.png" \
    --until "result=won" --wait-ms 180000 \
    --reload-after "pivot: progress kept in the browser's storage" \
    --reload-until "level 0 best 100% won"
  exit 0
fi

if [ "${1:-}" = "serve" ]; then
  echo "web: serving http://127.0.0.1:$port/ (Ctrl-C stops it)"
  cd "$build"
  exec python3 -m http.server "$port" --bind 127.0.0.1
fi
