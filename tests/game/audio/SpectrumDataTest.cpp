/*
 * Checks how recordings, lists of float frames, are read from and written to MS-NRBF streams and
 * files. The input comes from fixture files, from recordings built in memory and from streams that
 * WriteLayout puts together record by record out of a StreamLayout. Besides the frames, the tests
 * follow the list's capacity, because the stream stores the spare room as well and a rewrite has
 * to give the same bytes. Refusals are checked by their message as well as by the missing result.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/nrbf/NrbfWriter.h"
#include "game/audio/SpectrumData.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::ScratchFolder;
using engine::NrbfMember;
using engine::NrbfMemberType;
using engine::NrbfPrimitiveType;
using engine::NrbfWriter;

// The environment variable wins. Otherwise the path climbs from this source file through audio and
// game to tests, and ends at tests/data/recordings, so it relies on the source tree still being
// where it was compiled.
fs::path RecordingsFolder() {
  if (const char* env = std::getenv("PIVOT_TEST_DATA")) return fs::path(env) / "recordings";
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "recordings";
}

// A file that cannot be opened gives an empty vector and no error here, so a missing fixture shows
// up only in the caller's own checks.
Bytes ReadFixture(const std::string& name) {
  std::ifstream in(RecordingsFolder() / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Floating-point addition depends on order, so a sum that is compared exactly has to be taken
// frame by frame, in double.
double SumInFrameOrder(const SpectrumData& recording) {
  double sum = 0.0;
  for (const std::vector<float>& frame : recording.data) {
    for (const float value : frame) sum += value;
  }
  return sum;
}

// A recording laid out as other writers may lay it out. `slots` holds, for each slot of the list's
// item array, the id of the frame it refers to (0 for null); `frames` are written after the
// array in id order. With `nullRuns`, consecutive nulls become one run record.
struct StreamLayout {
  // Written as the list's own count, independent of the number of slots, so a layout can claim
  // more frames than it has room for.
  std::int32_t size = 0;
  std::vector<std::int32_t> slots;
  std::map<std::int32_t, std::vector<float>> frames;
  bool nullRuns = true;
  std::string rootClass = SpectrumData::CLASS_NAME;
  NrbfMemberType dataType = NrbfMemberType::SystemClass(SpectrumData::LIST_TYPE_NAME);
};

// Ids 1 to 4 are taken by the root object, the library, the list and its item array, so frame ids
// start at 5. The values after each class record must come in the order its members were declared:
// the root's reference to 3, then the list's reference to 4, its size and its version.
Bytes WriteLayout(const StreamLayout& layout) {
  const NrbfMember rootMembers[] = {{"data", layout.dataType}};
  const NrbfMember listMembers[] = {{"_items", NrbfMemberType::SystemClass("System.Single[][]")},
                                    {"_size", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)},
                                    {"_version", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)}};
  NrbfWriter out;
  out.WriteHeader(1);
  out.WriteLibrary(2, SpectrumData::LIBRARY_NAME);
  out.WriteClassWithMembersAndTypes(1, layout.rootClass, rootMembers, 2);
  out.WriteMemberReference(3);
  out.WriteSystemClassWithMembersAndTypes(3, SpectrumData::LIST_TYPE_NAME, listMembers);
  out.WriteMemberReference(4);
  out.WriteInt32Value(layout.size);
  out.WriteInt32Value(7);
  out.WriteBinaryArray(4, engine::NrbfBinaryArrayType::Jagged, static_cast<std::int32_t>(layout.slots.size()),
                       NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::Single));
  for (std::size_t i = 0; i < layout.slots.size();) {
    if (layout.slots[i] != 0) {
      out.WriteMemberReference(layout.slots[i++]);
      continue;
    }
    // Finds the end of the nulls that start at i. For slots {5, 6, 0, 0, 0}, i is 2 and end
    // becomes 5, a run of three. Without nullRuns the loop stops after one null, so each gets its
    // own record.
    std::size_t end = i;
    while (end < layout.slots.size() && layout.slots[end] == 0 && (layout.nullRuns || end == i)) ++end;
    if (end - i == 1) {
      out.WriteObjectNull();
    } else {
      out.WriteObjectNullRun(static_cast<std::int32_t>(end - i));
    }
    i = end;
  }
  // The map is ordered by id, so the frames follow in that order whatever the order of the slots
  // that refer to them.
  for (const auto& [id, values] : layout.frames) out.WriteArraySinglePrimitive(id, values);
  out.WriteMessageEnd();
  return out.TakeBytes();
}

// Copying a plain std::vector need not keep its spare capacity, so the copy is checked as well.
TEST(SpectrumData, NewRecordingIsEmptyWithRoomForAThousandFrames) {
  const SpectrumData recording;
  EXPECT_TRUE(recording.data.empty());
  EXPECT_EQ(recording.data.capacity(), 1000u);
  const SpectrumData copy = recording;  // the room is part of what a file holds
  EXPECT_EQ(copy.data.capacity(), 1000u);
}

// The values are stored as 32-bit floats, so even 0.001f, which has no exact binary form, must
// compare equal without a tolerance.
TEST(SpectrumData, ReadsTheTwoFrameRecordingExactly) {
  std::string error;
  const std::optional<SpectrumData> recording = ReadSpectrumData(ReadFixture("two_by_three.bytes"), &error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->data, (std::vector<std::vector<float>>{{0.25f, 0.5f, 0.75f}, {1.0f, -2.5f, 0.001f}}));
  EXPECT_EQ(recording->data.capacity(), 1000u);
}

TEST(SpectrumData, ReadsThePartlyFilledRecordingExactly) {
  std::string error;
  const std::optional<SpectrumData> recording = ReadSpectrumData(ReadFixture("partial_200x16.bytes"), &error);
  ASSERT_TRUE(recording) << error;
  ASSERT_EQ(recording->data.size(), 200u);
  for (const std::vector<float>& frame : recording->data) {
    ASSERT_EQ(frame.size(), 16u);
    for (const float value : frame) EXPECT_TRUE(value >= 0.0f && value < 0.01f) << value;
  }
  // Compared without a tolerance over all 3200 values, so a single misread one would almost surely
  // show, even though the loop above only checks their range.
  EXPECT_EQ(SumInFrameOrder(*recording), 15.933646150974937);
  EXPECT_EQ(recording->data.capacity(), 1000u);
}

// Equal bytes ask for more than equal frames: record order, object ids and the unused slots must
// match too.
TEST(SpectrumData, RewritingAPlatformRecordingGivesTheSameBytes) {
  for (const char* name : {"two_by_three.bytes", "partial_200x16.bytes"}) {
    const Bytes original = ReadFixture(name);
    const std::optional<SpectrumData> recording = ReadSpectrumData(original);
    ASSERT_TRUE(recording) << name;
    EXPECT_EQ(WriteSpectrumData(*recording), original) << name;
  }
}

TEST(SpectrumData, AnotherClassIsATypeError) {
  std::string error;
  EXPECT_FALSE(ReadSpectrumData(ReadFixture("other_class.bytes"), &error));
  EXPECT_EQ(error, "type error: the stream holds an object of class 'OtherData', not 'SpectrumData'");
}

TEST(SpectrumData, TwoFramesOfThreeValuesSurviveASaveAndLoad) {
  ScratchFolder dir;
  SpectrumData recording;
  recording.data = {{0.1f, 0.2f, 0.3f}, {4.0f, 5.0f, 6.0f}};
  std::string error;
  ASSERT_TRUE(SaveSpectrumDataFile(recording, dir / "song.bytes", &error)) << error;
  EXPECT_TRUE(engine::Files::LeftoverTemporaryFiles(dir / "song.bytes").empty());

  const std::optional<SpectrumData> loaded = LoadSpectrumDataFile(dir / "song.bytes", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->data, recording.data);
  EXPECT_EQ(loaded->data.capacity(), 1000u);
}

// Past 1000 frames the list doubles its room, as the platform list does; the file says so.
TEST(SpectrumData, ALongRecordingKeepsItsGrownCapacity) {
  SpectrumData recording;
  for (int i = 0; i < 1001; ++i) recording.data.push_back({static_cast<float>(i)});
  // Checked before the round trip, because the capacity check after loading shows nothing unless
  // the list has really grown here.
  ASSERT_EQ(recording.data.capacity(), 2000u);
  const Bytes bytes = WriteSpectrumData(recording);
  const std::optional<SpectrumData> loaded = ReadSpectrumData(bytes);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->data, recording.data);
  EXPECT_EQ(loaded->data.capacity(), 2000u);
  EXPECT_EQ(WriteSpectrumData(*loaded), bytes);
}

TEST(SpectrumData, ReadsLayoutsOfOtherWriters) {
  struct Case {
    const char* name;
    StreamLayout layout;
    std::vector<std::vector<float>> frames;
  };
  StreamLayout runs;  // capacity 600 > size 2, trailing nulls as one ObjectNullMultiple
  runs.size = 2;
  runs.slots = std::vector<std::int32_t>(600, 0);
  runs.slots[0] = 5;
  runs.slots[1] = 6;
  runs.frames = {{5, {1.0f, 2.0f}}, {6, {3.0f, 4.0f, 5.0f, 6.0f}}};  // frames of different lengths

  StreamLayout shortRuns = runs;  // the trailing nulls as one ObjectNullMultiple256
  // Five slots leave three nulls, few enough for the record with a one-byte count; the 598 nulls
  // of the layout above need the longer one.
  shortRuns.slots.resize(5);

  StreamLayout shared;  // one frame referred to twice, and a frame id out of order
  shared.size = 3;
  // Slot 0 refers to frame 9, which is written after frame 5, so references must be resolved by id
  // and not by position. Frame 9 must come out twice, at indices 0 and 2.
  shared.slots = {9, 5, 9, 0};
  shared.frames = {{5, {0.5f}}, {9, {7.0f, 8.0f}}};

  StreamLayout full;  // no spare room at all
  full.size = 1;
  full.slots = {5};
  full.frames = {{5, {}}};

  const Case cases[] = {
      {"long null run", runs, {{1.0f, 2.0f}, {3.0f, 4.0f, 5.0f, 6.0f}}},
      {"short null runs", shortRuns, {{1.0f, 2.0f}, {3.0f, 4.0f, 5.0f, 6.0f}}},
      {"shared frame", shared, {{7.0f, 8.0f}, {0.5f}, {7.0f, 8.0f}}},
      {"full list, empty frame", full, {{}}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<SpectrumData> recording = ReadSpectrumData(WriteLayout(c.layout), &error);
    ASSERT_TRUE(recording) << c.name << ": " << error;
    EXPECT_EQ(recording->data, c.frames) << c.name;
    // The capacity comes from the length of the stored array, so it can be below the 1000 of a new
    // recording.
    EXPECT_EQ(recording->data.capacity(), c.layout.slots.size()) << c.name;
  }
}

TEST(SpectrumData, RefusesStreamsThatAreNotUsableRecordings) {
  // Each layout below is a copy of this one with a single thing changed, so the refusal can be put
  // down to that change.
  StreamLayout valid;
  valid.size = 1;
  valid.slots = {5, 0};
  valid.frames = {{5, {1.0f}}};

  StreamLayout tooMany = valid;
  tooMany.size = 3;
  StreamLayout nullFrame = valid;
  // Counts the null in slot 1 as a frame; with size 1 the same null is just spare room.
  nullFrame.size = 2;
  StreamLayout renamed = valid;
  renamed.rootClass = "Game.SpectrumData";
  StreamLayout wrongData = valid;
  wrongData.dataType = NrbfMemberType::SystemClass("System.Collections.Generic.List`1[[System.Int32, mscorlib]]");
  StreamLayout frameOfInts = valid;
  // Id 6 is not in frames, and WriteLayout can only write float frames, so the record for it is
  // added by hand below.
  frameOfInts.slots = {6, 0};
  Bytes ints = WriteLayout(frameOfInts);
  // Frame 6: an ArraySinglePrimitive of one Int32, in place of the end record.
  ints.pop_back();
  for (const std::uint8_t byte : {0x0F, 6, 0, 0, 0, 1, 0, 0, 0, 0x08, 1, 0, 0, 0, 0x0B}) ints.push_back(byte);

  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  const Case cases[] = {
      {"size beyond capacity", WriteLayout(tooMany), "format error: the frame list claims 3 frames but has room for 2"},
      {"null frame", WriteLayout(nullFrame), "format error: frame 1 is null"},
      {"other class name", WriteLayout(renamed),
       "type error: the stream holds an object of class 'Game.SpectrumData', not 'SpectrumData'"},
      {"data of another type", WriteLayout(wrongData), "type error: member 'data' is not a list of Single arrays"},
      {"frame of Int32", ints, "type error: frame 0 is not an array of Single"},
      {"not a stream at all", Bytes{'h', 'e', 'l', 'l', 'o'}, "format error: malformed MS-NRBF stream at byte 0"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadSpectrumData(c.bytes, &error)) << c.name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the message may go on after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
  }
}

// Damaged files must be refused or read, never crash or read out of bounds (the sanitizers of
// the test build check the latter): every prefix, and thousands of copies with one byte changed.
TEST(SpectrumData, DamagedRecordingsNeverCrash) {
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very few steps, so they are dropped.
    return state >> 8;
  };
  for (const char* name : {"two_by_three.bytes", "partial_200x16.bytes", "other_class.bytes"}) {
    const Bytes original = ReadFixture(name);
    ASSERT_FALSE(original.empty()) << name;
    // Every prefix through the records before the frames, then a sample of the rest.
    for (std::size_t length = 0; length < original.size(); length += length < 0x600 ? 1 : 61) {
      std::string error;
      // The loop stops short of the full length, so each prefix is incomplete and must be a format
      // error. That holds for other_class.bytes too, whose complete stream gives a type error
      // instead.
      ASSERT_FALSE(ReadSpectrumData(std::span(original).first(length), &error)) << name << " " << length;
      ASSERT_EQ(error.rfind("format error: ", 0), 0u) << error;
    }
    int read = 0;
    for (int round = 0; round < 1500; ++round) {
      Bytes damaged = original;
      // Mostly the structure at the start (ids, lengths, types); now and then anywhere.
      const std::size_t span = round % 4 == 0 ? damaged.size() : std::min<std::size_t>(damaged.size(), 0x1E0);
      // Flipping one bit always changes the byte. The overwrite in every third round may hit the
      // same place or store the value already there.
      damaged[next() % span] ^= static_cast<std::uint8_t>(1u << (next() % 8));
      if (round % 3 == 0) damaged[next() % span] = static_cast<std::uint8_t>(next());
      std::string error;
      if (ReadSpectrumData(damaged, &error)) {
        ++read;
      } else {
        ASSERT_FALSE(error.empty());
      }
    }
    // Some damage still leaves a readable recording, such as a flipped bit inside a float, so only
    // a total lack of refusals fails the test.
    EXPECT_LT(read, 1500) << name;
  }
}

TEST(SpectrumData, AFailedSaveKeepsTheEarlierRecording) {
  ScratchFolder dir;
  const fs::path file = dir / "song.bytes";
  SpectrumData first;
  first.data = {{1.0f}};
  ASSERT_TRUE(SaveSpectrumDataFile(first, file));
  SpectrumData second;
  second.data = {{2.0f}};
  std::string error;
  {
    pivot::testing::FileSizeLimit fullDisk(0);  // a full disk: not one byte of the new recording fits
    EXPECT_FALSE(SaveSpectrumDataFile(second, file, &error));
  }
  EXPECT_FALSE(error.empty());
  // Had the failed save emptied or overwritten the file in place, the first recording would be
  // gone by now.
  const std::optional<SpectrumData> kept = LoadSpectrumDataFile(file);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->data, first.data);
}

TEST(SpectrumData, LoadErrorsNameTheFile) {
  ScratchFolder dir;
  std::string error;
  EXPECT_FALSE(LoadSpectrumDataFile(dir / "missing.bytes", &error));
  EXPECT_NE(error.find("missing.bytes"), std::string::npos) << error;

  ASSERT_TRUE(engine::Files::WriteAllText(dir / "junk.bytes", "not a recording"));
  EXPECT_FALSE(LoadSpectrumDataFile(dir / "junk.bytes", &error));
  // The path comes first, followed by the reader's own message, so both the file and the cause can
  // be seen.
  EXPECT_EQ(error.rfind((dir / "junk.bytes").string() + ": format error: ", 0), 0u) << error;
}

}  // namespace
}  // namespace pivot
