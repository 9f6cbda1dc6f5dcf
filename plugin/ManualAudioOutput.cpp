/*
 * Runs the fill callback on the caller's thread.
 */
#include "plugin/ManualAudioOutput.h"

namespace fmodex {

ManualAudioOutput::ManualAudioOutput(int bufferFrames, FillCallback fill)
    : bufferFrames_(static_cast<std::size_t>(bufferFrames)), fill_(std::move(fill)), buffer_(bufferFrames_ * 2) {}

const std::vector<float>& ManualAudioOutput::renderBuffer() {
  // Covers only the fill; the returned buffer is overwritten by the next call.
  std::lock_guard lock(mutex_);
  fill_(buffer_.data(), bufferFrames_);
  return buffer_;
}

}  // namespace fmodex
