/*
 * Builds WAV files in memory, hands them to WavDecoder::Decode and compares the clip, or the
 * reason for refusing it, with what the bytes call for. Two parameterized suites run tables of
 * cases: formats that must decode to exact floats, and malformed files that must be refused.
 * Separate tests cover chunk order, cut-off data, the length limit and where the reason goes when
 * the caller passes no error string. The last test feeds in prefixes and damaged headers and asks
 * just for a clip or a reason.
 */
#include "engine/audio/WavDecoder.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestData.h"

namespace engine {
namespace {

using test::Bytes;
using test::MakeWav;
using test::WavFormatFields;

// The label becomes the test's name, so it must be unique in the table and hold letters, digits or
// underscores, as GoogleTest requires.
struct FormatCase {
  const char* label;
  WavFormatFields format;
  Bytes data;
  std::vector<float> expected;  // interleaved
};

class WavFormats : public testing::TestWithParam<FormatCase> {};

// Exact comparison works because the integer samples are scaled by powers of two and the chosen
// results fit a float without rounding. The expected list is interleaved, so the 4 values of
// stereo16 must come back as 4 / 2 = 2 frames.
TEST_P(WavFormats, DecodeToTheExactFloatValues) {
  const FormatCase& c = GetParam();
  std::string error;
  auto clip = WavDecoder::Decode(MakeWav(c.format, c.data), "tone", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), c.format.channels);
  EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.format.sampleRate));
  EXPECT_EQ(clip->frameCount(), static_cast<std::int64_t>(c.expected.size()) / c.format.channels);
  EXPECT_EQ(clip->samples(), c.expected);
}

Bytes Floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) {
    std::uint32_t raw;
    // Copies the bit pattern instead of converting the value: 0.25f has to reach the file as
    // 0x3E800000, not as the integer 0.
    std::memcpy(&raw, &v, sizeof raw);
    test::PutU32(b, raw);
  }
  return b;
}

// 8-bit samples are unsigned around 128: 0xC0 is 192, and (192 - 128) / 128 = 0.5. The wider
// integers are signed and little-endian: the bytes 00 80 make -32768, which gives -1.0, and FF FF
// FF is -1 after sign extension, which gives -1 / 8388608. The positive end stays just below 1.0,
// as in 32767 / 32768. Float samples are not clamped, so 1.5 must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    EachSampleFormat, WavFormats,
    testing::Values(
        FormatCase{"pcm8", {1, 1, 8000, 8}, {0x00, 0x80, 0xC0, 0xFF}, {-1.0f, 0.0f, 0.5f, 127.0f / 128}},
        FormatCase{"pcm16", {1, 1, 44100, 16}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x40, 0xFF, 0x7F},
                   {-1.0f, 0.0f, 0.5f, 32767.0f / 32768}},
        FormatCase{"pcm24", {1, 1, 48000, 24}, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF},
                   {-1.0f, 0.5f, -1.0f / 8388608}},
        FormatCase{"pcm32", {1, 1, 96000, 32}, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0xC0},
                   {-1.0f, -0.5f}},
        FormatCase{"float32", {3, 1, 48000, 32}, Floats({0.25f, -0.75f, 1.5f}), {0.25f, -0.75f, 1.5f}},
        FormatCase{"stereo16", {1, 2, 22050, 16}, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0},
                   {0.5f, -0.5f, 0.25f, -0.25f}},
        FormatCase{"extensible24stereo", {1, 2, 48000, 24, 0, true},
                   {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, {0.5f, -0.5f}},
        FormatCase{"extensibleFloat", {3, 1, 48000, 32, 0, true}, Floats({-0.125f}), {-0.125f}}),
    [](const testing::TestParamInfo<FormatCase>& param) { return param.param.label; });

// The finite 0.5 next to the replaced samples must keep its value. A NaN left in the clip would
// fail the comparison, since NaN equals nothing, itself included.
TEST(WavDecoder, NonFiniteFloatSamplesBecomeSilence) {
  const float inf = std::numeric_limits<float>::infinity();
  auto clip = WavDecoder::Decode(MakeWav({3, 1, 48000, 32}, Floats({inf, std::nanf(""), 0.5f})), "x");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.0f, 0.0f, 0.5f}));
}

// With "data" ahead of "fmt ", the samples cannot be converted as they are met; both chunks have
// to be located first. If the pad byte after the 3-byte chunk were not skipped, the next tag would
// be read one byte too early.
TEST(WavDecoder, SkipsUnknownOddSizedChunksAndFindsFmtAfterData) {
  Bytes chunks;
  test::PutChunk(chunks, "LIST", {1, 2, 3});  // odd size: a pad byte follows
  test::PutChunk(chunks, "data", test::Pcm16({0.5f, -0.5f}));
  test::PutChunk(chunks, "fmt ", test::FmtBody({1, 1, 32000, 16}));
  std::string error;
  auto clip = WavDecoder::Decode(test::RiffWave(chunks), "x", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate(), 32000);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.5f, -0.5f}));
}

TEST(WavDecoder, TruncatedDataKeepsTheWholeFramesPresentAndWarns) {
  Bytes file = MakeWav({1, 2, 48000, 16}, test::Pcm16({0.5f, -0.5f, 0.25f, -0.25f}));
  // Of the 8 data bytes 5 remain. A stereo 16-bit frame takes 4, so one whole frame is kept and
  // the loose fifth byte is dropped.
  file.resize(file.size() - 3);  // cuts the second frame
  LogCapture log;
  std::string error;
  auto clip = WavDecoder::Decode(file, "cut", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frameCount(), 1);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.5f, -0.5f}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "audio clip 'cut': the WAV data chunk says 8 bytes but the file holds only 5"));
}

struct MalformedCase {
  const char* label;
  Bytes file;
  const char* errorFragment;
};

class MalformedWav : public testing::TestWithParam<MalformedCase> {};

// Checks the clip name prefix and the reason separately, so a case fails when the file is refused
// for a different reason than the one it was built for.
TEST_P(MalformedWav, IsRefusedWithAReason) {
  const MalformedCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(WavDecoder::Decode(c.file, "bad", &error));
  EXPECT_NE(error.find("audio clip 'bad': "), std::string::npos) << error;
  EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
}

Bytes WithChunks(std::initializer_list<std::pair<const char*, Bytes>> chunks) {
  Bytes all;
  for (auto& [tag, body] : chunks) test::PutChunk(all, tag, body);
  return test::RiffWave(all);
}

// The chunk header promises 16 bytes but 4 follow, so the declared size has to be checked against
// what is left before any field is read.
Bytes FmtCutShort() {
  Bytes file = test::RiffWave({});
  test::PutTag(file, "fmt ");
  test::PutU32(file, 16);
  file.insert(file.end(), {1, 0, 1, 0});
  return file;
}

// The junk body starts at offset 12 + 8 = 20, and 20 + 0xFFFFFFF0 in 32 bits is 4. Since the
// claimed body swallows the real "fmt " chunk behind it, the expected reason is a missing "fmt "
// chunk.
Bytes HugeChunkBeforeFmt() {
  Bytes file = test::RiffWave({});
  test::PutTag(file, "junk");
  test::PutU32(file, 0xFFFFFFF0u);  // would wrap a 32-bit offset back into the file
  test::PutChunk(file, "fmt ", test::FmtBody({}));
  return file;
}

const Bytes kPcm = test::Pcm16({0.5f, -0.5f});

// Some rows set the bytes per frame explicitly to steer which check fires. "pcm12" gives 2, enough
// to hold a 12-bit sample, so the bit depth is what gets refused; "badBlockAlign" gives 2 where
// two 16-bit channels need 4. The rate in "hugeRate" would turn into -1 in a signed 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedWav,
    testing::Values(
        MalformedCase{"empty", {}, "too few for a WAV header"},
        MalformedCase{"riffOnly", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "too few for a WAV header"},
        MalformedCase{"notWave", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE file"},
        MalformedCase{"noFmt", WithChunks({{"data", kPcm}}), "no 'fmt ' chunk"},
        MalformedCase{"noData", WithChunks({{"fmt ", test::FmtBody({})}}), "no 'data' chunk"},
        MalformedCase{"fmtTooSmall", WithChunks({{"fmt ", {1, 0, 1, 0}}, {"data", kPcm}}), "fewer than the 16"},
        MalformedCase{"fmtCutShort", FmtCutShort(), "ends inside the WAV 'fmt ' chunk"},
        MalformedCase{"hugeChunk", HugeChunkBeforeFmt(), "no 'fmt ' chunk"},
        MalformedCase{"adpcm", MakeWav({2, 1, 48000, 4, 1}, kPcm), "format code 2"},
        MalformedCase{"threeChannels", MakeWav({1, 3, 48000, 16}, Bytes(12)), "3 channels"},
        MalformedCase{"zeroRate", MakeWav({1, 1, 0, 16}, kPcm), "sample rate of 0 Hz"},
        MalformedCase{"hugeRate", MakeWav({1, 1, 0xFFFFFFFFu, 16}, kPcm), "outside the playable"},
        MalformedCase{"pcm12", MakeWav({1, 1, 48000, 12, 2}, kPcm), "12-bit integer"},
        MalformedCase{"float64", MakeWav({3, 1, 48000, 64}, Bytes(16)), "64-bit float"},
        MalformedCase{"badBlockAlign", MakeWav({1, 2, 48000, 16, 2}, kPcm), "says 2 bytes per frame"},
        MalformedCase{"emptyData", MakeWav({}, {}), "no complete sample frame"},
        MalformedCase{"extensibleTooShort", WithChunks({{"fmt ", test::FmtBody({0xFFFE, 1, 48000, 16})}, {"data", kPcm}}),
                      "too short"}),
    [](const testing::TestParamInfo<MalformedCase>& param) { return param.param.label; });

TEST(WavDecoder, RefusesClipsLongerThanTheLimit) {
  // One frame past the limit: 30 minutes at 1000 Hz is 1,800,000 frames, so this makes 1,800,001.
  // The low rate and single-byte frames keep the buffer under 2 MB.
  const size_t frames = static_cast<size_t>(AudioClip::kMaxLengthSeconds) * 1000 + 1;
  std::string error;
  EXPECT_FALSE(WavDecoder::Decode(MakeWav({1, 1, 1000, 8}, Bytes(frames, 128)), "long", &error));
  EXPECT_NE(error.find("longer than 30 minutes"), std::string::npos) << error;
}

TEST(WavDecoder, WithoutAnErrorStringTheReasonIsLogged) {
  LogCapture log;
  EXPECT_FALSE(WavDecoder::Decode(Bytes{1, 2, 3}, "bad"));
  // Exactly one line, so the reason is not reported a second time on its way out.
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "audio clip 'bad'"));
}

// Every prefix of a valid file and many corrupted copies decode or fail cleanly: the sanitizers
// of the test build turn any read past the buffer into a failure.
TEST(WavDecoder, TruncatedAndCorruptedFilesNeverReadOutOfBounds) {
  const Bytes file = MakeWav({1, 2, 44100, 24, 0, true}, Bytes(6 * 20, 0x11));
  Log::SetEcho(false);
  LogCapture quiet;
  for (size_t size = 0; size <= file.size(); ++size) {
    // A copy of its own size, not a view into the full file: a read past the end then leaves the
    // allocation, where the sanitizers can see it.
    const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    std::string error;
    auto clip = WavDecoder::Decode(prefix, "prefix", &error);
    EXPECT_TRUE(clip || !error.empty()) << "size " << size;
  }
  // The fixed seed makes every run corrupt the same bytes, so a failing round can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 2000; ++round) {
    Bytes corrupt = file;
    for (int flips = 0; flips < 4; ++flips)
      corrupt[random() % 72] = static_cast<std::uint8_t>(random());  // the headers, not the samples
    std::string error;
    auto clip = WavDecoder::Decode(corrupt, "corrupt", &error);
    EXPECT_TRUE(clip || !error.empty());
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
