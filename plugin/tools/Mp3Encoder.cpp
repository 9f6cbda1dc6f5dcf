/*
 * Encodes a whole track in memory with LAME and writes byte buffers to disk. Encoding runs in a
 * fixed order: settings, one call for all the samples, a flush, then the Info tag written over the
 * start of the result. Each failure sets the error text and returns an empty vector or false.
 */
#include "plugin/tools/Mp3Encoder.h"

#include <lame/lame.h>

#include <fstream>
#include <memory>

namespace fmodex {

namespace {

// Lets unique_ptr close the encoder on every return path, including the early error ones.
struct LameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

std::vector<uint8_t> encodeMp3(const std::vector<float>& interleaved, int sampleRate, int kbps, std::string& error) {
  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) {
    error = "LAME could not be initialised";
    return {};
  }
  lame_set_in_samplerate(lame.get(), sampleRate);
  // Left unset, LAME may choose a lower output rate for a low bitrate and resample the audio.
  lame_set_out_samplerate(lame.get(), sampleRate);
  lame_set_num_channels(lame.get(), 2);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), 2);
  lame_set_bWriteVbrTag(lame.get(), 1);
  if (lame_init_params(lame.get()) < 0) {
    error = "LAME refused the settings (" + std::to_string(sampleRate) + " Hz, " + std::to_string(kbps) + " kbit/s)";
    return {};
  }
  const int frames = static_cast<int>(interleaved.size() / 2);
  // LAME's worst case for one encode call is 1.25 bytes per frame plus 7200; the other 16384 leave
  // room for the flush. For 44100 frames that makes 55125 + 7200 + 16384 = 78709 bytes.
  std::vector<uint8_t> file(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 16384);
  const int written = lame_encode_buffer_interleaved_ieee_float(lame.get(), interleaved.data(), frames, file.data(),
                                                                static_cast<int>(file.size()));
  if (written < 0) {
    error = "LAME failed to encode (code " + std::to_string(written) + ")";
    return {};
  }
  // The encoder holds back samples until it can complete a frame, so the end of the track only
  // comes out here, placed right after the bytes already written.
  const int flushed = lame_encode_flush(lame.get(), file.data() + written, static_cast<int>(file.size()) - written);
  if (flushed < 0) {
    error = "LAME failed to flush (code " + std::to_string(flushed) + ")";
    return {};
  }
  file.resize(static_cast<std::size_t>(written + flushed));
  // LAME reserved the first frame for the Info tag; fill it in now that the totals are known.
  std::vector<uint8_t> tag(4096);
  const std::size_t tagBytes = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
  // Zero means there is no tag, and a tag longer than the file would make the copy below run past
  // its end.
  if (tagBytes == 0 || tagBytes > file.size()) {
    error = "LAME wrote no Info tag";
    return {};
  }
  std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagBytes), file.begin());
  return file;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and turns the write into a no-op, so this
  // check reports that case too.
  if (!out) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace fmodex
