/*
 * Parses a RIFF WAVE file held in memory and converts its samples to interleaved floats for an
 * AudioClip. WavParser first walks the chunks to find the format and the data, then checks the
 * format, then the amount of data, and only then reads samples. Each stage relies on what the
 * earlier ones established, so the later code indexes and divides without testing again. A failed
 * check stores its message in reason_, which Fail passes to the caller or logs; a file that is
 * merely cut short still yields the audio it has.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kRiffHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kFmtMinSize = 16;
// The 16 basic bytes, a 2-byte extension size and the 22-byte extension.
constexpr size_t kFmtExtensibleSize = 40;
constexpr size_t kSubFormatOffset = 24;  // inside the extensible fmt body: the GUID's first two bytes

// Reads little-endian byte by byte, so neither the alignment of the data nor the byte order of the
// machine matters. The caller must have made sure that both bytes exist.
std::uint16_t ReadU16(std::span<const std::uint8_t> b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> b, size_t at) {
  // Each byte is widened before its shift; as a plain int, a byte of 0x80 or more shifted by 24
  // would run into the sign bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The array of five is four tag characters and the terminator, which is not compared. A tag that
// would run past the end simply does not match.
bool HasTag(std::span<const std::uint8_t> b, size_t at, const char (&tag)[5]) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

struct WavFormat {
  std::uint16_t code = 0;  // kFormatPcm or kFormatFloat once the extensible header is resolved
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
};

// Where the two chunks that matter are; the data size is already cut to the bytes present.
struct WavLayout {
  // Empty until a 'fmt ' chunk has been read, which is how ReadLayout tells a missing format from
  // a bad one.
  std::optional<WavFormat> format;
  size_t dataOffset = 0;
  size_t dataSize = 0;
  // The size the chunk header claims, kept beside the real one so that Run can tell a truncated
  // file.
  std::uint64_t declaredDataSize = 0;
  // Needed apart from the size, because a 'data' chunk of 0 bytes is present but empty and gets a
  // different message.
  bool hasData = false;
};

class WavParser {
 public:
  WavParser(std::span<const std::uint8_t> bytes, std::string_view name)
      : bytes_(bytes), what_("audio clip '" + std::string(name) + "'") {}

  std::shared_ptr<AudioClip> Run(std::string_view name, std::string* error) {
    WavLayout layout;
    // The order matters: ReadLayout guarantees that format is set before it is dereferenced, and
    // CheckFormat rules out a blockAlign of 0 before CheckData divides by it.
    if (!ReadLayout(layout) || !CheckFormat(*layout.format) || !CheckData(layout, *layout.format))
      return Fail(error);
    if (layout.dataSize < layout.declaredDataSize)
      Log::Warning(what_ + ": the WAV data chunk says " + std::to_string(layout.declaredDataSize) +
                   " bytes but the file holds only " + std::to_string(layout.dataSize) +
                   "; the file is truncated, keeping the audio that is there (export it again to fix)");
    std::vector<float> samples = ConvertSamples(layout, *layout.format);
    return AudioClip::Create(std::string(name), layout.format->channels, layout.format->sampleRate,
                             std::move(samples), error);
  }

 private:
  // Returns false so that a check can record its message and fail in one statement.
  bool Reject(std::string reason) {
    reason_ = what_ + ": " + std::move(reason);
    return false;
  }

  std::shared_ptr<AudioClip> Fail(std::string* error) {
    if (error)
      *error = reason_;
    else
      Log::Error(reason_);
    return nullptr;
  }

  bool ReadLayout(WavLayout& layout) {
    if (bytes_.size() < kRiffHeaderSize)
      return Reject("the file has only " + std::to_string(bytes_.size()) +
                    " bytes, too few for a WAV header; the file is truncated or empty");
    if (!HasTag(bytes_, 0, "RIFF") || !HasTag(bytes_, 8, "WAVE"))
      return Reject("the file is not a RIFF WAVE file; save it as WAV (PCM) or MP3");
    // Sizes are added in 64 bits so that a chunk claiming 4 GB cannot wrap the offset around.
    std::uint64_t offset = kRiffHeaderSize;
    // Goes on only while a whole chunk header fits, so a few stray bytes at the end are ignored
    // and an offset past the end stops the walk.
    while (offset + kChunkHeaderSize <= bytes_.size()) {
      const size_t at = static_cast<size_t>(offset);
      const std::uint32_t chunkSize = ReadU32(bytes_, at + 4);
      const size_t body = at + kChunkHeaderSize;
      // Bytes really left after the header, which can be fewer than chunkSize claims.
      const size_t present = bytes_.size() - body;
      // The first 'fmt ' and the first 'data' chunk count; repeats and unknown chunks are stepped
      // over.
      if (HasTag(bytes_, at, "fmt ") && !layout.format) {
        if (!ReadFormat(body, chunkSize, present, layout)) return false;
      } else if (HasTag(bytes_, at, "data") && !layout.hasData) {
        layout.hasData = true;
        layout.dataOffset = body;
        layout.declaredDataSize = chunkSize;
        layout.dataSize = static_cast<size_t>(std::min<std::uint64_t>(chunkSize, present));
        // With both chunks found the rest of the file is of no interest. If the data came first,
        // the walk continues past it to look for the format.
        if (layout.format) break;
      }
      // An odd-sized chunk is followed by a pad byte that its size leaves out: a 5-byte chunk
      // whose body starts at 20 puts the next header at 26.
      offset = static_cast<std::uint64_t>(body) + chunkSize + (chunkSize & 1u);  // chunks are word aligned
    }
    if (!layout.format)
      return Reject("the WAV file has no 'fmt ' chunk (or it is cut off); the file is damaged, export it again");
    if (!layout.hasData)
      return Reject("the WAV file has no 'data' chunk; the file is damaged or holds no audio, export it again");
    return true;
  }

  bool ReadFormat(size_t body, std::uint32_t chunkSize, size_t present, WavLayout& layout) {
    if (chunkSize < kFmtMinSize)
      return Reject("the WAV 'fmt ' chunk has " + std::to_string(chunkSize) + " bytes, fewer than the " +
                    std::to_string(kFmtMinSize) + " it needs; the file is damaged");
    // The size claimed and the bytes present are tested separately, since either can be too small
    // for the reads below.
    if (present < kFmtMinSize)
      return Reject("the file ends inside the WAV 'fmt ' chunk; the file is truncated");
    WavFormat f;
    f.code = ReadU16(bytes_, body);
    f.channels = ReadU16(bytes_, body + 2);
    // Capped before the cast so that a huge rate stays positive: 0xFFFFFFFF becomes 2147483647
    // instead of -1.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(bytes_, body + 4), 0x7FFFFFFF));
    f.blockAlign = ReadU16(bytes_, body + 12);
    f.bitsPerSample = ReadU16(bytes_, body + 14);
    if (f.code == kFormatExtensible) {
      if (chunkSize < kFmtExtensibleSize || present < kFmtExtensibleSize)
        return Reject("the WAV 'fmt ' chunk says extensible format but is too short for it; the file is damaged");
      // The extensible code only says that the real one is in the sub-format, so it is replaced
      // here and later code sees just PCM, float or something to reject.
      f.code = ReadU16(bytes_, body + kSubFormatOffset);
    }
    layout.format = f;
    return true;
  }

  bool CheckFormat(const WavFormat& f) {
    if (f.code != kFormatPcm && f.code != kFormatFloat)
      return Reject("the WAV file uses format code " + std::to_string(f.code) +
                    " (compressed or unusual), which cannot be decoded; save it as 16-bit PCM WAV");
    if (f.channels != 1 && f.channels != 2)
      return Reject("the WAV file has " + std::to_string(f.channels) +
                    " channels; only mono and stereo can be played, mix it down first");
    if (f.sampleRate < AudioClip::kMinSampleRate || f.sampleRate > AudioClip::kMaxSampleRate)
      return Reject("the WAV file has a sample rate of " + std::to_string(f.sampleRate) +
                    " Hz, outside the playable " + std::to_string(AudioClip::kMinSampleRate) + " to " +
                    std::to_string(AudioClip::kMaxSampleRate) + " Hz");
    const bool pcmBits = f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 ||
                         f.bitsPerSample == 32;
    if ((f.code == kFormatPcm && !pcmBits) || (f.code == kFormatFloat && f.bitsPerSample != 32))
      return Reject("the WAV file stores " + std::to_string(f.bitsPerSample) + "-bit " +
                    (f.code == kFormatFloat ? "float" : "integer") +
                    " samples; only 8, 16, 24 or 32-bit integer and 32-bit float can be decoded");
    // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes. Equality means that samples are packed without
    // padding, which ConvertSamples counts on when it steps from one to the next.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
      return Reject("the WAV header says " + std::to_string(f.blockAlign) + " bytes per frame, but " +
                    std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) +
                    " bits need " + std::to_string(f.channels * f.bitsPerSample / 8) + "; the file is damaged");
    return true;
  }

  bool CheckData(const WavLayout& layout, const WavFormat& f) {
    // Rounds down, so an incomplete last frame is dropped: 1003 bytes at 4 per frame give 250
    // frames and leave 3 bytes unused.
    const size_t frames = layout.dataSize / static_cast<size_t>(f.blockAlign);
    if (frames == 0)
      return Reject("the WAV file holds no complete sample frame; the file is empty or truncated");
    const auto maxFrames = static_cast<size_t>(AudioClip::kMaxLengthSeconds) * static_cast<size_t>(f.sampleRate);
    if (frames > maxFrames)
      return Reject("the WAV file lasts longer than " + std::to_string(AudioClip::kMaxLengthSeconds / 60) +
                    " minutes, the longest clip the game loads; shorten it");
    return true;
  }

  // Decodes the sample that starts at byte `at`. Integers are divided by the size of their
  // negative limit, so they start at exactly -1. CheckFormat has limited the sizes, which leaves
  // 32 bits for the default case.
  float DecodeSample(size_t at, const WavFormat& f) const {
    switch (f.bitsPerSample) {
      case 8:  // 8-bit WAV is unsigned, silence at 128
        return static_cast<float>(static_cast<int>(bytes_[at]) - 128) / 128.0f;
      case 16:
        // The cast to a signed type restores the sign: 0xC000 reads as 49152, becomes -16384 and
        // gives -0.5.
        return static_cast<float>(static_cast<std::int16_t>(ReadU16(bytes_, at))) / 32768.0f;
      case 24: {
        // Shift the three bytes to the top of 32 bits so that the sign extends for free.
        const std::uint32_t raw = (static_cast<std::uint32_t>(bytes_[at]) << 8) |
                                  (static_cast<std::uint32_t>(bytes_[at + 1]) << 16) |
                                  (static_cast<std::uint32_t>(bytes_[at + 2]) << 24);
        // The lowest byte stays 0, hence the 32-bit divisor: 0x400000 becomes 0x40000000 and gives
        // 0.5. The 24 significant bits fit a float exactly.
        return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.0f;
      }
      default: {
        const std::uint32_t raw = ReadU32(bytes_, at);
        if (f.code == kFormatFloat) {
          float value;
          // Copies the bit pattern unchanged, so float samples beyond [-1, 1] are not clamped
          // here.
          std::memcpy(&value, &raw, sizeof value);
          return value;
        }
        // A double holds any 32-bit integer exactly, so rounding happens only in the final
        // conversion to float, where 0x7FFFFFFF becomes 1.0.
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0);
      }
    }
  }

  std::vector<float> ConvertSamples(const WavLayout& layout, const WavFormat& f) const {
    const size_t bytesPerSample = static_cast<size_t>(f.bitsPerSample / 8);
    const size_t frames = layout.dataSize / static_cast<size_t>(f.blockAlign);
    const size_t count = frames * static_cast<size_t>(f.channels);
    std::vector<float> samples(count);
    // Channels stay interleaved as in the file: in 16-bit stereo, i = 3 is the right sample of the
    // second frame, 6 bytes into the data.
    for (size_t i = 0; i < count; ++i) samples[i] = DecodeSample(layout.dataOffset + i * bytesPerSample, f);
    return samples;
  }

  std::span<const std::uint8_t> bytes_;
  std::string what_;
  std::string reason_;
};

}  // namespace

// Looks at the first 12 bytes only, so a match does not mean that Decode will succeed; shorter
// input gives false.
bool WavDecoder::LooksLikeWav(std::span<const std::uint8_t> bytes) {
  return HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE");
}

std::shared_ptr<AudioClip> WavDecoder::Decode(std::span<const std::uint8_t> bytes, std::string_view name,
                                              std::string* error) {
  return WavParser(bytes, name).Run(name, error);
}

}  // namespace engine
