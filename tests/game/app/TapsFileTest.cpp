/*
 * Covers the two stages of reading taps: TapsFile::Read decides from a path whether the file may
 * be read at all, and TapsFile::Parse turns text into song positions or names the bad line. Both
 * return an empty result on failure and put the reason into a string passed by pointer. The files
 * are real ones, among them a pipe, links and a sparse file, and some cases rely on the /dev and
 * /proc paths of Linux.
 */
#include "game/app/TapsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

// Expects the read to fail and hands back the reason. A file that is read after all is recorded as
// a failure here without stopping the test.
std::string ReadError(const fs::path& file) {
  std::string error;
  auto taps = TapsFile::Read(file, &error);
  EXPECT_FALSE(taps) << file << " was read as " << (taps ? taps->size() : 0) << " taps";
  return error;
}

}  // namespace

TEST(TapsFile, ARegularFileIsReadDirectlyOrThroughASymbolicLink) {
  pivot::testing::ScratchFolder scratch("taps_regular");
  // Comments, blank lines, surrounding spaces and a carriage return are all skipped. The two taps
  // at 2.0 both stay: equal positions are allowed, only going back is not.
  std::ofstream(scratch / "play.txt") << "# recorded\n\n  1.25\n2.0\r\n2.0\n3.5 \n";
  fs::create_symlink(scratch / "play.txt", scratch / "link.txt");
  for (const char* name : {"play.txt", "link.txt"}) {
    std::string error;
    auto taps = TapsFile::Read(scratch / name, &error);
    ASSERT_TRUE(taps) << error;
    EXPECT_EQ(*taps, (std::vector<float>{1.25f, 2.0f, 2.0f, 3.5f})) << name;
  }
}

TEST(TapsFile, AnythingButARegularFileIsRefusedByWhatItIs) {
  pivot::testing::ScratchFolder scratch("taps_not_regular");
  ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
  // A link is judged by its target: this one leads to a device that never ends, so reading it
  // until the end would not return.
  fs::create_symlink("/dev/zero", scratch / "zero_link");
  fs::create_directories(scratch / "folder");
  struct Case {
    fs::path file;
    const char* said;
  };
  const Case cases[] = {
      {scratch / "folder", "is a folder"},
      {"/dev/zero", "is not a regular file"},
      {scratch / "zero_link", "is not a regular file"},
      {scratch / "pipe", "is not a regular file"},  // refused without waiting for a writer
      {scratch / "missing.txt", "does not exist"},
      {"/proc/self/mem", "cannot read the taps file"},  // a regular file whose reads fail, even for root
  };
  for (const Case& c : cases) {
    const std::string error = ReadError(c.file);
    EXPECT_NE(error.find(c.said), std::string::npos) << c.file << ": " << error;
    // The message names the path as it was given, for a link the link and not its target.
    EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
  }
}

TEST(TapsFile, AFileLargerThanTheBoundIsRefusedWithoutBeingHeld) {
  pivot::testing::ScratchFolder scratch("taps_large");
  { std::ofstream(scratch / "huge.txt") << "1\n"; }
  // One byte past the bound is the smallest size that must be refused.
  fs::resize_file(scratch / "huge.txt", TapsFile::kMaxBytes + 1);  // sparse: nothing is written
  const std::string error = ReadError(scratch / "huge.txt");
  EXPECT_NE(error.find("larger than 8 MiB"), std::string::npos) << error;
  // Exactly at the bound is still read (a file of blank lines: no taps).
  { std::ofstream(scratch / "full.txt") << std::string(TapsFile::kMaxBytes, '\n'); }
  std::string readError;
  auto taps = TapsFile::Read(scratch / "full.txt", &readError);
  ASSERT_TRUE(taps) << readError;
  EXPECT_TRUE(taps->empty());
}

TEST(TapsFile, AMalformedLineIsNamedByItsNumber) {
  struct Case {
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {"1.0\n2.0\nsoon\n", "line 3: 'soon' is not a song position"},
      {"1.0\n2.0 3.0\n", "line 2: '2.0 3.0'"},
      {"# c\n1e999\n", "line 2: '1e999'"},
      {"1.0\n\x01\xFF\n", "line 2: '\\x01\\xFF'"},
      {"1.0\n3.0\n2.0\n", "line 3: the tap at 2 s comes before the one above it at 3 s"},
  };
  for (const Case& c : cases) {
    std::string error;
    // "taps.txt" is only the label used in messages; Parse gets the text itself and no such file
    // is created.
    EXPECT_FALSE(TapsFile::Parse(c.text, "taps.txt", &error)) << c.text;
    EXPECT_NE(error.find(std::string("taps.txt ") + c.said), std::string::npos) << error;
  }
}
