/*
 * Builds short effects from sine glides and packs samples into a WAV file in memory.
 * SynthesiseSoundEffect picks the glides for an id and overlaps two of them where an effect has
 * two parts; EncodeWav turns float samples into bytes, and WriteBytes puts any byte buffer on
 * disk. The steps share no state, so each can be used alone.
 */
#include "tools/content/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace pivot::content {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A tone whose pitch glides from `from` to `to` Hz over `seconds`, with a 2 ms attack and an
// exponential decay, plus a quieter octave for brightness.
std::vector<float> Glide(double from, double to, double seconds, double decay, double level) {
  const int n = static_cast<int>(seconds * kSoundEffectRate);
  std::vector<float> out(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSoundEffectRate;
    const double f = from + (to - from) * (t / seconds);
    // The phase is summed sample by sample because the pitch changes: multiplying the current
    // frequency by the elapsed time would make the pitch glide twice as far.
    phase += kTwoPi * f / kSoundEffectRate;
    const double attack = std::min(1.0, t / 0.002);
    // Exponential decay never reaches zero, so a linear fade over the last 10 ms takes the tone
    // down to silence.
    const double fade = std::min(1.0, (seconds - t) / 0.01);
    const double envelope = attack * fade * std::exp(-t / decay);
    out[static_cast<size_t>(i)] = static_cast<float>(level * envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
  }
  return out;
}

void MixInto(std::vector<float>& into, const std::vector<float>& sound, double atSeconds) {
  const size_t at = static_cast<size_t>(atSeconds * kSoundEffectRate);
  // The buffer only grows, filled with zeros, so a sound that ends inside it leaves its length
  // alone. Overlapping samples add up without a limit.
  if (into.size() < at + sound.size()) into.resize(at + sound.size(), 0.f);
  for (size_t i = 0; i < sound.size(); ++i) into[at + i] += sound[i];
}

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}
void Put32(std::vector<std::uint8_t>& out, unsigned value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

}  // namespace

std::vector<float> SynthesiseSoundEffect(int id) {
  switch (id) {
    case 0:
      return Glide(1760, 1700, 0.09, 0.025, 0.6);
    case 1:
      return Glide(880, 330, 0.28, 0.12, 0.55);
    case 2: {
      std::vector<float> out = Glide(660, 990, 0.09, 0.05, 0.5);
      // The second glide starts at 0.08 s, inside the first one's closing fade, so the two join
      // without a gap; the effect lasts 0.22 s.
      MixInto(out, Glide(990, 1480, 0.14, 0.06, 0.5), 0.08);
      return out;
    }
    default:
      return {};
  }
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
  std::vector<std::uint8_t> out;
  const unsigned dataBytes = static_cast<unsigned>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<unsigned>(sampleRate));
  Put32(out, static_cast<unsigned>(sampleRate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (float s : samples) {
    // Clamping before scaling stops loud samples from wrapping round to the opposite sign. The
    // mask then keeps the two's complement low 16 bits, so -1 is stored as 0xffff.
    const int v = static_cast<int>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
    Put16(out, static_cast<unsigned>(v) & 0xffff);
  }
  return out;
}

bool WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string* error) {
  std::error_code ignored;
  // A folder that cannot be made is not reported here: opening the file then fails, and the stream
  // check below returns the error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = "cannot write " + file.string() + "; check that its folder is writable";
    return false;
  }
  return true;
}

}  // namespace pivot::content
