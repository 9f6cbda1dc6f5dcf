/*
 * Pins down how LoadProgress measures a load by whole files. Expect announces a file with its
 * size, MarkDone adds that size to the bytes done, and percent() compares the two sums.
 */
#include "engine/io/LoadProgress.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LoadProgressTest, CountsTheBytesOfEachFileOnceItIsDone) {
  LoadProgress progress;
  progress.Expect("resources/a.json", 300);
  progress.Expect("resources/b.png", 700);
  EXPECT_EQ(progress.totalBytes(), 1000u);
  EXPECT_EQ(progress.fileCount(), 2u);
  EXPECT_EQ(progress.percent(), 0);
  EXPECT_FALSE(progress.finished());

  EXPECT_TRUE(progress.MarkDone("resources/b.png"));
  EXPECT_EQ(progress.bytesDone(), 700u);
  EXPECT_EQ(progress.filesDone(), 1u);
  EXPECT_EQ(progress.percent(), 70);

  // The result tells whether the call counted a file; after both refusals the sum is still 700.
  EXPECT_FALSE(progress.MarkDone("resources/b.png")) << "a file counts once";
  EXPECT_FALSE(progress.MarkDone("resources/unknown")) << "only expected files count";
  EXPECT_EQ(progress.bytesDone(), 700u);

  EXPECT_TRUE(progress.MarkDone("resources/a.json"));
  EXPECT_TRUE(progress.finished());
  EXPECT_EQ(progress.bytesDone(), 1000u);
  EXPECT_EQ(progress.percent(), 100);
}

TEST(LoadProgressTest, ReachesAHundredPercentOnlyWhenEveryFileIsDone) {
  struct Case {
    std::uint64_t doneSize, otherSize;
    int percent;
  };
  // An empty file still to come, or rounding up, must not show a full bar too early.
  const Case cases[] = {{1000, 0, 99}, {999, 1, 99}, {1, 2, 33}, {2, 1, 66}, {0, 5, 0}};
  // The percentage is rounded down: 2 of 3 bytes is 66.7 and gives 66. With 1000 of 1000 bytes
  // done and an empty file to come it is held at 99.
  for (const Case& c : cases) {
    LoadProgress progress;
    progress.Expect("done", c.doneSize);
    progress.Expect("other", c.otherSize);
    progress.MarkDone("done");
    EXPECT_EQ(progress.percent(), c.percent) << c.doneSize << " of " << c.doneSize + c.otherSize;
  }
  // With nothing expected the total is 0, which cannot be divided by; this counts as finished.
  LoadProgress nothing;
  EXPECT_TRUE(nothing.finished());
  EXPECT_EQ(nothing.percent(), 100);
}

TEST(LoadProgressTest, ExpectingAFileAgainReplacesItsSize) {
  LoadProgress progress;
  progress.Expect("a", 100);
  progress.MarkDone("a");
  // The file stays done under its new size, so 40 of 40 + 60 bytes are done.
  progress.Expect("a", 40);
  progress.Expect("b", 60);
  EXPECT_EQ(progress.totalBytes(), 100u);
  EXPECT_EQ(progress.bytesDone(), 40u);
  EXPECT_EQ(progress.fileCount(), 2u);
  EXPECT_EQ(progress.filesDone(), 1u);
}

TEST(LoadProgressTest, CountsFilesLargerThanFourGigabytesWithoutOverflow) {
  LoadProgress progress;
  // Each size is already past the 32-bit limit of 4,294,967,295.
  progress.Expect("big", 5'000'000'000ull);
  progress.Expect("small", 5'000'000'000ull);
  progress.MarkDone("big");
  EXPECT_EQ(progress.percent(), 50);
}

}  // namespace
}  // namespace engine
