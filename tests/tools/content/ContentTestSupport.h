#pragma once
// Shared pieces of the content tool tests: a scratch folder, a small score written to it,
// and the soundfont (the tests that render skip without one).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "tools/content/Score.h"
#include "tools/content/SongRenderer.h"

namespace pivot::content::testing_support {

using pivot::testing::ScratchFolder;

inline std::filesystem::path WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
  return file;
}

inline std::optional<std::filesystem::path> FindSoundfont() {
  for (const auto& candidate : DefaultSoundfonts())
    if (std::filesystem::exists(candidate)) return candidate;
  return std::nullopt;
}

// A tap voice with nothing else, so that every onset in it is a tap note or the count-in.
inline const char* kBareScore =
    "title Bare\n"
    "chords C G\n"
    "tap 12 5 110\n"
    "accent none\n"
    "tail 1\n";

}  // namespace pivot::content::testing_support
