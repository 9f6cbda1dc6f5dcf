#pragma once
// Reads one MS-NRBF stream (as the .NET binary object serialiser writes it) into an NrbfDocument.
//
// Records read: SerializationHeaderRecord, BinaryLibrary, ClassWithMembersAndTypes,
// SystemClassWithMembersAndTypes, MemberReference, BinaryArray (rank 1), ArraySinglePrimitive,
// ObjectNull, ObjectNullMultiple256, ObjectNullMultiple and MessageEnd. Objects may stand inline
// as member values or array elements, or at the top level after the object that refers to them.
// Bytes after MessageEnd are not read, as the .NET reader leaves them in the stream.
//
// The input is untrusted: every length is checked against the bytes that remain before anything
// is allocated, the object count, array lengths and nesting depth are capped, and every
// reference must name an object of the stream. Any problem gives none and an error that says
// what is wrong and at which byte offset; the reader never throws.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/nrbf/NrbfDocument.h"

namespace engine {

struct NrbfReadLimits {
  // Objects (class instances and arrays) in one stream.
  std::int32_t maxObjects = 1 << 20;
  // Length of an array of references: null runs make long arrays cheap to encode, so their
  // length cannot be capped by the bytes that remain. Arrays of primitives need their bytes.
  std::int32_t maxReferenceArrayLength = 1 << 20;
  // Objects written inline inside other objects.
  int maxNestingDepth = 64;
};

class NrbfReader {
 public:
  static std::optional<NrbfDocument> Read(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                          const NrbfReadLimits& limits = {});
};

}  // namespace engine
