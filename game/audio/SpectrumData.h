#pragma once
// SpectrumData: a spectrum recording, the frames the spectrum bars replay. Each frame holds one
// value per bar (bar i reads entry i). Recordings are stored as the .NET binary serialiser
// stores the game's `SpectrumData` class, so the recordings that ship with the game and the ones
// we save read in either.
//
// File layout (MS-NRBF): a header, the library "Assembly-CSharp", the root object of class
// "SpectrumData" with one member "data" referring to a generic list of Single arrays, the list
// ("_items", "_size", "_version"), the list's item array whose length is the list's capacity
// (frame references, then one null record per unused slot), one Single array per frame, and the
// end record. WriteSpectrumData reproduces the platform's bytes: a recording read and written
// again is byte for byte the same when each of its frames was stored once and its list was
// changed only by adding frames (its version equals its frame count).
//
// Reading checks everything: a stream that is not well formed fails with a format error, one
// that holds another class (or a "data" of another type) with a type error. Both come back as
// none with the reason; nothing is logged here, the caller names the resource in its warning.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pivot {

class SpectrumData {
 public:
  static constexpr int INITIAL_CAPACITY = 1000;
  static constexpr const char* LIBRARY_NAME = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr const char* CLASS_NAME = "SpectrumData";
  static constexpr const char* LIST_TYPE_NAME =
      "System.Collections.Generic.List`1[[System.Single[], mscorlib, Version=4.0.0.0, Culture=neutral, "
      "PublicKeyToken=b77a5c561934e089]]";

  // An empty recording with room reserved for INITIAL_CAPACITY frames.
  SpectrumData();
  // Copies keep the reserved room: the list's capacity is part of what a recording file holds.
  SpectrumData(const SpectrumData& other);
  SpectrumData& operator=(const SpectrumData& other);
  SpectrumData(SpectrumData&&) noexcept = default;
  SpectrumData& operator=(SpectrumData&&) noexcept = default;

  // The frames, in order. Its capacity is written as the list's capacity.
  std::vector<std::vector<float>> data;
};

// The recording held in an MS-NRBF stream, or none with *error saying what is wrong: it starts
// with "format error: " for bytes that are not a well-formed recording and "type error: " for a
// well-formed stream that holds something other than a SpectrumData.
std::optional<SpectrumData> ReadSpectrumData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The recording as the .NET binary serialiser writes it (see the layout above).
std::vector<std::uint8_t> WriteSpectrumData(const SpectrumData& recording);

// Writes the recording to a file atomically (a temporary file renamed into place), so a failed
// save leaves any earlier recording at that path as it was. The folder must exist.
bool SaveSpectrumDataFile(const SpectrumData& recording, const std::filesystem::path& file,
                          std::string* error = nullptr);
// Reads a recording file; none with *error naming the file and the reason.
std::optional<SpectrumData> LoadSpectrumDataFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace pivot
