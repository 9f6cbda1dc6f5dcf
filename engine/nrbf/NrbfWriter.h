#pragma once
// Writes MS-NRBF records one after another, byte for byte as the .NET binary object serialiser
// lays them out. The caller decides the order of the records and the object ids (the .NET
// serialiser writes the root first and each referenced object after the object that refers to
// it); the writer only encodes. A class record is followed by its member values: one Write call
// per member, in member order (WritePrimitive for primitive members, a reference, a null or a
// nested object record for the others).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/nrbf/NrbfDocument.h"

namespace engine {

struct NrbfMember {
  std::string name;
  NrbfMemberType type;
};

class NrbfWriter {
 public:
  // SerializationHeaderRecord for a stream with one root object (header id -1, version 1.0).
  void WriteHeader(std::int32_t rootId);
  void WriteLibrary(std::int32_t libraryId, std::string_view name);
  void WriteClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                     std::span<const NrbfMember> members, std::int32_t libraryId);
  void WriteSystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                           std::span<const NrbfMember> members);
  // BinaryArray of rank 1, shape Single or Jagged (an array of arrays, such as Single[][], is
  // Jagged); its `length` elements follow as references and nulls (or, for a primitive element
  // type, through WritePrimitive).
  void WriteBinaryArray(std::int32_t objectId, NrbfBinaryArrayType shape, std::int32_t length,
                        const NrbfMemberType& elementType);
  void WriteArraySinglePrimitive(std::int32_t objectId, std::span<const float> values);
  void WriteMemberReference(std::int32_t objectId);
  void WriteObjectNull();
  // `count` nulls as one record: ObjectNullMultiple256 below 256, ObjectNullMultiple above.
  void WriteObjectNullRun(std::int32_t count);
  // A primitive member value or array element (the value's own type decides its size).
  void WritePrimitive(const NrbfValue& value);
  void WriteInt32Value(std::int32_t value);
  void WriteMessageEnd();

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
  void Reserve(std::size_t byteCount) { bytes_.reserve(byteCount); }

 private:
  void Record(NrbfRecordType type) { bytes_.push_back(static_cast<std::uint8_t>(type)); }
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Raw(std::uint64_t value, int size);
  void Int32(std::int32_t value);
  void String(std::string_view text);
  void ClassInfoAndTypes(std::int32_t objectId, std::string_view className, std::span<const NrbfMember> members);
  void TypeCode(const NrbfMemberType& type);
  void AdditionalTypeInfo(const NrbfMemberType& type);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
