/*
 * Runs the Files functions on a real file system, with scratch folders made per test, and then
 * converts between paths and file URLs. The write tests fix one contract: new content goes to a
 * temporary name beside the target and a rename puts it in place, so a failure at either step
 * leaves the old file whole. LeftoverTemporaryFiles shows whether a write cleaned up after itself,
 * and RemoveStaleTemporaryFiles clears what a crash left. Failing calls return false or an empty
 * result and give the reason through an error string that callers may omit.
 */
#include "engine/io/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using pivot::testing::ReadFileOr;
using pivot::testing::ScratchFolder;

TEST(Files, WriteThenReadGivesTheSameBytes) {
  ScratchFolder dir;
  // A zero would cut the data short if it were handled as a C string, and 10 and 13 could change
  // under a text mode that translates line ends.
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
  ASSERT_TRUE(Files::WriteAllBytes(dir / "blob", bytes));
  EXPECT_EQ(Files::ReadAllBytes(dir / "blob"), bytes);
  EXPECT_TRUE(Files::LeftoverTemporaryFiles(dir / "blob").empty());
}

TEST(Files, WriteReplacesTheOldContentAndKeepsItsPermissions) {
  ScratchFolder dir;
  ASSERT_TRUE(Files::WriteAllText(dir / "save.json", "old, longer content"));
  fs::permissions(dir / "save.json", fs::perms::owner_read | fs::perms::owner_write);
  // The new text has 3 bytes and the old one 19, so writing over the old file without truncating
  // it would leave a tail. The replacement must also take over the owner-only mode set just above,
  // or a private file could become readable to others after a save.
  ASSERT_TRUE(Files::WriteAllText(dir / "save.json", "new"));
  EXPECT_EQ(ReadFileOr(dir / "save.json"), "new");
  EXPECT_EQ(fs::status(dir / "save.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Files, FailedWriteLeavesTheOldFileIntactAndSaysWhy) {
  ScratchFolder dir;
  const fs::path file = dir / "prefs.json";
  ASSERT_TRUE(Files::WriteAllText(file, "precious"));
  std::string error;
  {
    // The 11 bytes of "replacement" exceed the limit of 4. The block ends the limit's lifetime
    // before the checks below, so it covers this one write.
    pivot::testing::FileSizeLimit fullDisk(4);  // the new content does not fit
    EXPECT_FALSE(Files::WriteAllText(file, "replacement", &error));
  }
  EXPECT_EQ(ReadFileOr(file), "precious");
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("old file is unchanged"), std::string::npos) << error;
}

TEST(Files, FailedRenameRemovesTheTemporaryFile) {
  ScratchFolder dir;
  // The target is a non-empty folder, which a file cannot replace.
  fs::create_directories(dir / "target/inside");
  std::string error;
  // A temporary file can be created beside the target here, so the write gets as far as the rename
  // before it fails. At that point a complete temporary file exists and has to be deleted again.
  EXPECT_FALSE(Files::WriteAllText(dir / "target", "x", &error));
  EXPECT_TRUE(fs::is_directory(dir / "target/inside"));
  EXPECT_TRUE(Files::LeftoverTemporaryFiles(dir / "target").empty());
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
}

// What an interrupted write or a stray tool left at a temporary name: the next write goes around it,
// and leaves it (and whatever a symbolic link points at) alone.
TEST(Files, NothingLeftAtATemporaryNameBlocksOrRedirectsAWrite) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& outside)> place;
  };
  const Case cases[] = {
      {"an empty folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
      {"a folder with a file in it",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         std::ofstream(at / "inside") << "x";
       }},
      {"a symbolic link to a file outside", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
      {"a dangling symbolic link", [](const fs::path& at, const fs::path&) { fs::create_symlink("/nonexistent/x", at); }},
      {"a stray half-written file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "{\"half"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pivot::testing::ScratchFolder dir("files-obstacle");
    pivot::testing::ScratchFolder elsewhere("files-outside");
    const fs::path file = dir / "prefs.json";
    const fs::path outside = elsewhere / "victim";
    std::ofstream(outside) << "untouched";
    ASSERT_TRUE(Files::WriteAllText(file, "first"));
    // Both shapes are occupied: the bare .tmp name and the .tmp- prefix with six characters after
    // it. A write that opened either one through a symbolic link would change the file outside.
    for (const char* name : {"prefs.json.tmp", "prefs.json.tmp-000000"}) c.place(dir / name, outside);

    std::string error;
    EXPECT_TRUE(Files::WriteAllText(file, "second", &error)) << error;
    EXPECT_EQ(ReadFileOr(file), "second");
    EXPECT_EQ(ReadFileOr(outside), "untouched");
    // symlink_status looks at the link itself, so a dangling link still counts as present; exists
    // on the path would follow it and find nothing.
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "prefs.json.tmp")));
    // The listing matches the file name followed by .tmp- and so finds prefs.json.tmp-000000
    // alone. A count of 2 would mean that the bare name matched too, or that the second write left
    // its own file behind.
    EXPECT_EQ(Files::LeftoverTemporaryFiles(file).size(), 1u) << "only the obstacle of the prefix form";
  }
}

// Writes cut short by a crash leave their temporary files; only old plain ones are cleared away.
TEST(Files, OnlyStalePlainTemporaryFilesAreRemoved) {
  pivot::testing::ScratchFolder dir("files-stale");
  const fs::path file = dir / "song.mp3";
  const auto old = fs::file_time_type::clock::now() - Files::kStaleTemporaryAge - std::chrono::seconds(1);
  const fs::path stale = dir / "song.mp3.tmp-aaaaaa", fresh = dir / "song.mp3.tmp-bbbbbb";
  const fs::path folder = dir / "song.mp3.tmp-cccccc", link = dir / "song.mp3.tmp-dddddd";
  std::ofstream(stale) << "half a song";
  std::ofstream(fresh) << "being written";
  fs::create_directory(folder);
  fs::create_symlink(stale, link);
  // last_write_time follows symbolic links, so the link is left out. Its target is old, so an age
  // check made through the link would take it for stale. The folder is backdated so that its kind,
  // not its age, is what spares it.
  for (const fs::path& p : {stale, folder}) fs::last_write_time(p, old);
  std::ofstream(dir / "other.mp3.tmp-eeeeee") << "another file's";

  EXPECT_EQ(Files::RemoveStaleTemporaryFiles(file), 1);
  EXPECT_FALSE(fs::exists(stale));
  for (const fs::path& kept : {fresh, folder, dir / "other.mp3.tmp-eeeeee"}) EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(Files, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ScratchFolder dir;
  ASSERT_TRUE(Files::WriteAllText(dir / "file", "precious"));
  // Read and execute still allow the old file to be opened, but without the write bit no temporary
  // file can be created or renamed in this folder.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(Files::WriteAllText(dir / "file", "replacement"));
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFileOr(dir / "file"), "precious");
}

TEST(Files, WriteIntoAMissingFolderFails) {
  ScratchFolder dir;
  std::string error;
  EXPECT_FALSE(Files::WriteAllText(dir / "no/such/file", "x", &error));
  EXPECT_NE(error.find("no/such/file"), std::string::npos) << error;
}

TEST(Files, ReadErrorsNameTheFile) {
  ScratchFolder dir;
  std::string error;
  EXPECT_FALSE(Files::ReadAllBytes(dir / "missing.bin", &error));
  EXPECT_EQ(error, "File " + (dir / "missing.bin").string() + " not found");
  EXPECT_FALSE(Files::ReadAllBytes(dir.path(), &error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  // A device would never end; a pipe could block the reader forever.
  EXPECT_FALSE(Files::ReadAllBytes("/dev/zero", &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(Files::ReadAllBytes(dir / "pipe", &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(Files, CreateFoldersMakesEveryParentAndAcceptsExistingOnes) {
  ScratchFolder dir;
  EXPECT_TRUE(Files::CreateFolders(dir / "a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(Files::CreateFolders(dir / "a/b/c"));

  ASSERT_TRUE(Files::WriteAllText(dir / "plain", "x"));
  std::string error;
  EXPECT_FALSE(Files::CreateFolders(dir / "plain/sub", &error));
  EXPECT_NE(error.find("plain/sub"), std::string::npos) << error;
}

TEST(Files, FileUrlsBecomePaths) {
  struct Case {
    const char* url;
    const char* path;
  };
  // %2F becomes a real slash, so the result has one more path level than the URL shows. A percent
  // sign without two hex digits after it stays as it is, which lets 100%/a%zz through unchanged. A
  // question mark or # belongs to the file name and starts no query or fragment.
  const Case cases[] = {
      {"file:///home/me/song.mp3", "/home/me/song.mp3"},
      {"FILE:///upper/case/scheme", "/upper/case/scheme"},
      {"file://localhost/via/localhost", "/via/localhost"},
      {"file:/one/slash", "/one/slash"},
      {"file:///with%20space/and%2Fslash", "/with space/and/slash"},
      {"file:///raw space/100%/a%zz", "/raw space/100%/a%zz"},
      {"file:///what?not#query", "/what?not#query"},
      {"file:///utf8/%C3%A9t%C3%A9", "/utf8/\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto path = Files::FileUrlToPath(c.url, &error);
    ASSERT_TRUE(path) << c.url << ": " << error;
    EXPECT_EQ(*path, fs::path(c.path)) << c.url;
  }
}

TEST(Files, OtherUrlsAreRefusedWithAReason) {
  struct Case {
    const char* url;
    const char* reason;
  };
  const Case cases[] = {
      {"http://example.com/song.mp3", "uses the http scheme"},
      {"https://example.com/song.mp3", "only file:// URLs"},
      {"/plain/path", "is not a URL"},
      {"", "is not a URL"},
      {"file://server/share/song.mp3", "names the host 'server'"},
      {"file:relative/path", "no absolute path"},
      {"file://", "no absolute path"},
      {"file:///nul%00byte", "NUL"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Files::FileUrlToPath(c.url, &error)) << c.url;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.url << " gave: " << error;
  }
}

TEST(Files, PathsSurviveTheTripThroughAUrl) {
  // Characters with a meaning in URLs must come back unchanged: a raw % could be read as the start
  // of an escape, and + must not turn into a space.
  for (const char* path : {"/plain/file.wav", "/a b/c#d?e%f", "/\xC3\xA9t\xC3\xA9/x+y=z&w"}) {
    std::string url = Files::PathToFileUrl(path);
    EXPECT_TRUE(url.starts_with("file:///")) << url;
    EXPECT_EQ(url.find(' '), std::string::npos) << url;
    EXPECT_EQ(Files::FileUrlToPath(url), fs::path(path)) << url;
  }
  EXPECT_TRUE(Files::FileUrlToPath(Files::PathToFileUrl("relative/file"))->is_absolute());
}

}  // namespace
}  // namespace engine
