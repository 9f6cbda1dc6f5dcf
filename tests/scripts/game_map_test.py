#!/usr/bin/env python3
"""Tests of scripts/game_map.py on a scratch copy of game/: the layer check refuses an include that
goes up unless the map lists it, and the map check refuses a map that the headers no longer match.

  python3 tests/scripts/game_map_test.py <project root>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "game_map.py")


class GameMapTest(unittest.TestCase):
    # Each test (and each case of a table) works on a copy of its own of game/ and engine/ (the
    # map names engine files too), removed afterwards.
    def setUp(self):
        self.root = self.scratch_copy()

    def tearDown(self):
        shutil.rmtree(self.root)

    def scratch_copy(self):
        root = tempfile.mkdtemp(prefix="pivot_game_map_")
        for folder in ("game", "engine"):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(root, folder))
        return root

    def run_script(self, *args):
        done = subprocess.run([sys.executable, SCRIPT, "--root", self.root, *args],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def path(self, relative):
        return os.path.join(self.root, relative)

    def append(self, relative, text):
        with open(self.path(relative), "a", encoding="utf-8") as f:
            f.write(text)

    def replace(self, relative, old, new):
        with open(self.path(relative), encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(self.path(relative), "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def test_the_game_as_it_is_passes_both_checks(self):
        for check in ("--check-layers", "--check-map"):
            code, out = self.run_script(check)
            self.assertEqual(code, 0, out)

    def test_an_include_against_the_order_is_refused_and_named(self):
        cases = [
            # (file, planted include, words the refusal must hold)
            ("game/base/GameWorld.cpp", "game/play/Game.h", ["game/base/GameWorld.cpp:", "lowest layers"]),
            ("game/level/LevelPlan.cpp", "game/audio/Conductor.h", ["game/level/LevelPlan.cpp:", "lowest layers"]),
            ("game/fx/GameCamera.cpp", "game/ui/IngameUI.h", ["game/fx/GameCamera.cpp:", "fx is below ui"]),
            ("game/play/Game.cpp", "game/app/SceneManager.h", ["game/play/Game.cpp:", "play is below app"]),
            ("game/ui/IngameUI.cpp", "game/main.cpp", ["game/ui/IngameUI.cpp:", "in no layer"]),
            # Listed for the .cpp, but a header may not take it even so.
            ("game/fx/FloorFader.h", "game/play/Game.h", ["game/fx/FloorFader.h:", "move the include into the .cpp"]),
        ]
        for source, include, words in cases:
            with self.subTest(source=source, include=include):
                shutil.rmtree(self.root)
                self.root = self.scratch_copy()
                self.append(source, f'\n#include "{include}"\n')
                code, out = self.run_script("--check-layers")
                self.assertEqual(code, 1, out)
                for word in words:
                    self.assertIn(word, out)

    def test_an_include_of_the_same_or_a_lower_layer_passes(self):
        self.append("game/scenes/PackagedContent.cpp", '\n#include "game/base/UserData.h"\n')
        self.append("game/play/Game.cpp", '\n#include "game/play/Ring.h"\n')
        code, out = self.run_script("--check-layers")
        self.assertEqual(code, 0, out)

    def test_a_listed_upward_include_that_went_away_must_leave_the_list(self):
        self.replace("game/app/CommandLinePlay.cpp", '#include "game/scenes/MainGameScene.h"', "")
        code, out = self.run_script("--check-layers")
        self.assertEqual(code, 1, out)
        self.assertIn("`game/app/CommandLinePlay.cpp` includes `game/scenes/MainGameScene.h`", out)
        self.assertIn("remove the entry", out)

    def test_a_changed_first_sentence_makes_the_map_out_of_date_until_written(self):
        self.replace("game/play/Ring.h", "// A spinning ring round a dot", "// A turning ring round a dot")
        code, out = self.run_script("--check-map")
        self.assertEqual(code, 1, out)
        self.assertIn("out of date", out)
        self.assertEqual(self.run_script("--write")[0], 0)
        code, out = self.run_script("--check-map")
        self.assertEqual(code, 0, out)
        with open(self.path("game/README.md"), encoding="utf-8") as f:
            self.assertIn("- `game/play/Ring.h`: A turning ring round a dot", f.read())

    def test_a_new_header_without_a_paragraph_is_refused_by_name(self):
        with open(self.path("game/fx/Sparkle.h"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n\nnamespace pivot {}\n")
        code, out = self.run_script("--check-map")
        self.assertEqual(code, 1, out)
        self.assertIn("game/fx/Sparkle.h has no paragraph atop it", out)

    def test_a_map_naming_a_file_that_moved_is_refused(self):
        for ending in (".h", ".cpp"):
            os.rename(self.path("game/play/LitTileIndex" + ending), self.path("game/play/LitTiles" + ending))
        code, out = self.run_script("--check-map")
        self.assertEqual(code, 1, out)
        self.assertIn("out of date", out)
        self.assertIn("names files that do not exist (moved or renamed?): game/play/LitTileIndex.cpp", out)


if __name__ == "__main__":
    unittest.main()
