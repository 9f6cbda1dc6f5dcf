/*
 * Checks that file requests complete by frames and not by how fast the disk is: Get hands out a
 * request that is not done, and DeliverCompleted, called once a frame, finishes the ones that are
 * due. Success, failure and audio decoding are then read from the request itself. The fixture
 * tests use a service without a world, where each delivery stands for the next frame; a further
 * test passes a World, whose frame clock decides what is due.
 */
#include "engine/io/FileRequests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using pivot::testing::ScratchFolder;

class FileRequestsTest : public ::testing::Test {
 protected:
  // Several tests provoke warnings on purpose, so the echo is off while a test runs and the
  // destructor turns it on again for the tests that follow.
  FileRequestsTest() { Log::SetEcho(false); }
  ~FileRequestsTest() override { Log::SetEcho(true); }

  std::string UrlOf(const fs::path& relative) const { return Files::PathToFileUrl(dir_ / relative); }
  // Has to return void, since ASSERT_TRUE returns from the function it stands in. A failed write
  // therefore ends this helper but not the calling test.
  void Write(const fs::path& relative, std::string_view text) const {
    ASSERT_TRUE(Files::WriteAllText(dir_ / relative, text));
  }

  // Declared before the service, so it is destroyed after it and the folder object outlives any
  // request still queued.
  ScratchFolder dir_;
  FileRequests requests_;
};

// A mono 16-bit PCM WAV file with the given samples.
std::vector<std::uint8_t> MakeWav(int sampleRate, const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> wav;
  // Copies exactly four characters, without the terminating null, as chunk names need.
  auto text = [&](const char* four) { wav.insert(wav.end(), four, four + 4); };
  // WAV numbers are little-endian; shifting out the lowest byte first gives that order on any
  // machine.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    wav.push_back(static_cast<std::uint8_t>(v));
    wav.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  text("RIFF");
  // The RIFF size counts all that follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples. Eight samples give 36 + 16 = 52.
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  // Size of the format chunk's body: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  u32(16);
  u16(1);  // integer PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, at two bytes a sample: 22050 Hz gives 44100.
  u32(static_cast<std::uint32_t>(sampleRate * 2));
  u16(2);   // bytes per frame
  u16(16);  // bits per sample
  text("data");
  u32(dataBytes);
  // The cast keeps the bit pattern of negative samples: -32768 becomes 0x8000 and is written as 00
  // 80.
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return wav;
}

TEST_F(FileRequestsTest, ARequestIsDoneOnExactlyTheNextFrame) {
  Write("level.txt", "three beats");
  auto request = requests_.Get(UrlOf("level.txt"));
  EXPECT_FALSE(request->IsDone());
  EXPECT_TRUE(request->bytes().empty());
  EXPECT_EQ(request->url(), UrlOf("level.txt"));

  requests_.DeliverCompleted();  // the next frame
  ASSERT_TRUE(request->IsDone());
  EXPECT_TRUE(request->succeeded());
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "three beats");
  EXPECT_EQ(requests_.pendingCount(), 0u);
}

TEST_F(FileRequestsTest, RequestsMadeInLaterFramesWaitForTheirOwnNextFrame) {
  Write("a", "A");
  Write("b", "B");
  auto first = requests_.Get(UrlOf("a"));
  requests_.DeliverCompleted();
  // Made after the first delivery, so it has to wait for the second one, even though the first
  // request is already done.
  auto second = requests_.Get(UrlOf("b"));
  EXPECT_TRUE(first->IsDone());
  EXPECT_FALSE(second->IsDone());
  requests_.DeliverCompleted();
  EXPECT_TRUE(second->IsDone());
  EXPECT_EQ(second->text(), "B");
}

TEST_F(FileRequestsTest, ManyRequestsOfOneFrameAllCompleteTogether) {
  std::vector<std::shared_ptr<FileRequest>> all;
  for (int i = 0; i < 50; ++i) {
    Write("f" + std::to_string(i), std::to_string(i));
    all.push_back(requests_.Get(UrlOf("f" + std::to_string(i))));
  }
  requests_.DeliverCompleted();
  // Each file holds its own number, so results handed to the wrong request would show up here.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(all[static_cast<size_t>(i)]->text(), std::to_string(i));
}

TEST_F(FileRequestsTest, FailuresCompleteOnTheNextFrameWithAnErrorAndAWarning) {
  // The error is a fragment to be found in the request's message, not the whole text.
  struct Case {
    std::string url;
    std::string error;
  };
  const Case cases[] = {
      {UrlOf("missing.wav"), "File " + (dir_ / "missing.wav").string() + " not found"},
      {"https://example.com/song.mp3", "uses the https scheme"},
      {"no scheme at all", "is not a URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh capture for each case, so a warning from an earlier case cannot satisfy the check.
    LogCapture log;
    auto request = requests_.Get(c.url);
    // Even a URL that can never work is not reported by Get; the failure arrives with the
    // delivery, just as a success does.
    EXPECT_FALSE(request->IsDone());
    requests_.DeliverCompleted();
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->succeeded());
    EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
    EXPECT_TRUE(request->bytes().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "File request " + c.url + " failed"));
  }
}

TEST_F(FileRequestsTest, AWavResponseDecodesToAnAudioClipOnce) {
  // Includes both ends of the 16-bit range and small values on either side of zero.
  const std::vector<std::int16_t> samples = {0, 16384, -16384, 32767, -32768, 0, 100, -100};
  ASSERT_TRUE(Files::WriteAllBytes(dir_ / "hit.wav", MakeWav(22050, samples)));
  auto request = requests_.Get(UrlOf("hit.wav"));
  requests_.DeliverCompleted();

  AudioClipPtr clip = request->audioClip();
  ASSERT_NE(clip, nullptr) << request->audioError();
  // The clip is named after the file, without its extension.
  EXPECT_EQ(clip->name(), "hit");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->frameCount(), static_cast<std::int64_t>(samples.size()));
  // The second sample: 16384 / 32768 = 0.5.
  EXPECT_FLOAT_EQ(clip->Sample(1, 0), 0.5f);
  EXPECT_EQ(request->audioClip(), clip);  // cached, not decoded again
}

TEST_F(FileRequestsTest, NoAudioClipFromBytesThatAreNoSoundOrARequestNotDone) {
  Write("notes.txt", "this is text");
  auto request = requests_.Get(UrlOf("notes.txt"));
  LogCapture log;
  EXPECT_EQ(request->audioClip(), nullptr);
  // Asking too early gives null and a reason instead of waiting for the file.
  EXPECT_NE(request->audioError().find("not done yet"), std::string::npos) << request->audioError();

  requests_.DeliverCompleted();
  EXPECT_EQ(request->audioClip(), nullptr);
  EXPECT_FALSE(request->audioError().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "No audio clip from " + UrlOf("notes.txt")));

  auto missing = requests_.Get(UrlOf("missing.wav"));
  requests_.DeliverCompleted();
  EXPECT_EQ(missing->audioClip(), nullptr);
  // A failed request has no bytes to decode, so the audio error carries the reason the read
  // failed.
  EXPECT_NE(missing->audioError().find("not found"), std::string::npos) << missing->audioError();
}

TEST_F(FileRequestsTest, ARequestNobodyHoldsIsDroppedQuietly) {
  Write("a", "A");
  // The returned pointer is dropped at once, yet the request counts as pending until the next
  // delivery clears it.
  requests_.Get(UrlOf("a"));
  EXPECT_EQ(requests_.pendingCount(), 1u);
  requests_.DeliverCompleted();
  EXPECT_EQ(requests_.pendingCount(), 0u);
}

// The Engine delivers after the updates: a request made in an Update of frame N must still wait
// for frame N+1, which the World's frame clock tells apart from requests of frame N-1's routines.
TEST(FileRequestsWithAWorld, RequestsMadeBeforeTheDeliveryOfTheirOwnFrameWaitForTheNextOne) {
  ScratchFolder dir;
  ASSERT_TRUE(Files::WriteAllText(dir / "a", "A"));
  const std::string url = Files::PathToFileUrl(dir / "a");
  World world;
  FileRequests requests(FileRequestMode::Deterministic, &world);

  // Made before frame 1 begins, so the delivery within frame 1 is already its next frame.
  auto beforeFirstFrame = requests.Get(url);
  world.BeginFrame(0.02f);  // frame 1
  // Made in frame 1 ahead of that frame's delivery, which must pass it over although it is queued.
  auto inUpdate = requests.Get(url);
  requests.DeliverCompleted();
  EXPECT_TRUE(beforeFirstFrame->IsDone());
  EXPECT_FALSE(inUpdate->IsDone());
  // Made after the delivery of frame 1; it shares its frame number with inUpdate, so both become
  // due in frame 2.
  auto inRoutine = requests.Get(url);

  world.BeginFrame(0.02f);  // frame 2
  requests.DeliverCompleted();
  EXPECT_TRUE(inUpdate->IsDone());
  EXPECT_TRUE(inRoutine->IsDone());
  EXPECT_EQ(inUpdate->text(), "A");
}

TEST(FileRequestsShutdown, DestroyingTheServiceWithQueuedRequestsJoinsTheWorker) {
  ScratchFolder dir;
  ASSERT_TRUE(Files::WriteAllText(dir / "a", "A"));
  // Lives outside the block so that the request can still be examined once the service is gone.
  std::shared_ptr<FileRequest> request;
  {
    FileRequests requests(FileRequestMode::Asynchronous);
    // Only the last of the 20 requests stays held; the others have no holder here while they are
    // queued.
    for (int i = 0; i < 20; ++i) request = requests.Get(Files::PathToFileUrl(dir / "a"));
  }
  EXPECT_FALSE(request->IsDone());  // never delivered: no frame came
}

TEST(FileRequestsAsynchronous, ARequestIsNeverDoneInTheFrameThatMadeIt) {
  FileRequests requests(FileRequestMode::Asynchronous);
  EXPECT_EQ(requests.mode(), FileRequestMode::Asynchronous);
  auto request = requests.Get("file:///nonexistent/pivot/file");
  // No delivery has been made, so this holds however quickly the worker finds that the file does
  // not exist, and the test needs no waiting.
  EXPECT_FALSE(request->IsDone());
}

}  // namespace
}  // namespace engine
