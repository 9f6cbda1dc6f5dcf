#!/usr/bin/env bash
# Takes a picture of every screen of the game in a real window (a virtual display when there is
# none) and copies them into docs/screenshots/: builds the test configuration's window tests, runs
# the screen tour, the ending's and the own level's window tests, and copies the PNGs they write to
# build/test/screenshots/. docs/screenshots/README.md says what each picture shows.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test -j "${PIVOT_JOBS:-4}" --target test_scenes_window
run=(ctest --preset test -R 'ScreenTourWindow|GameCompleteWindow|OwnLevelWindow' --output-on-failure)
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
"${run[@]}"
shots=build/test/screenshots
names=(home level_list options calibration_tap_along calibration_picture quit_dialog tutorial_first_tap
  tutorial_special_tile play_tap_marks pause retry level_complete game_complete my_songs my_songs_add
  own_level_play)
for name in "${names[@]}"; do
  if [ ! -s "$shots/$name.png" ]; then
    echo "screenshots: $shots/$name.png was not written; see the test output above" >&2
    exit 1
  fi
  cp "$shots/$name.png" "docs/screenshots/$name.png"
done
echo "screenshots: ${#names[@]} pictures copied into docs/screenshots/"
