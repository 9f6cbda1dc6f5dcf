// libFuzzer target: the spectrum recording reader on arbitrary bytes, through both layers: the
// MS-NRBF reader (engine/nrbf) and the SpectrumData reader on top of it. A recording that reads
// must write and read back to the same frames, and every refusal must say which kind it is.
//
//   recording_fuzz -max_total_time=600 corpus/ seeds/

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfReader.h"
#include "game/audio/SpectrumData.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Frames compared bit for bit: a recording may hold NaNs, which are kept as they were.
bool SameFrames(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].size() != b[k].size()) return false;
    if (!a[k].empty() && std::memcmp(a[k].data(), b[k].data(), a[k].size() * sizeof(float)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);

  std::string documentError;
  std::optional<engine::NrbfDocument> document = engine::NrbfReader::Read(bytes, &documentError);
  Check(document.has_value() == documentError.empty());

  std::string error;
  std::optional<pivot::SpectrumData> recording = pivot::ReadSpectrumData(bytes, &error);
  if (!recording) {
    Check(StartsWith(error, "format error: ") || StartsWith(error, "type error: "));
    // A stream the MS-NRBF reader refuses cannot be a well-formed recording of another type.
    if (!document) Check(StartsWith(error, "format error: "));
    return 0;
  }
  Check(document.has_value());
  std::vector<std::uint8_t> written = pivot::WriteSpectrumData(*recording);
  std::string rereadError;
  std::optional<pivot::SpectrumData> reread = pivot::ReadSpectrumData(written, &rereadError);
  Check(reread.has_value());
  Check(SameFrames(reread->data, recording->data));
  return 0;
}
