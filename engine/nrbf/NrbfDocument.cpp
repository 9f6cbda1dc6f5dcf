/*
 * Describes member types, turns stored raw bits back into numbers and looks up objects by id.
 * FindClass and FindArray go through Find and narrow its result to one kind, so a missing id and
 * an object of the other kind both come back as null. The pointers lead into the document's own
 * map and last only as long as that entry does.
 */
#include "engine/nrbf/NrbfDocument.h"

#include <bit>
#include <utility>

namespace engine {

NrbfMemberType NrbfMemberType::Primitive(NrbfPrimitiveType type) {
  NrbfMemberType result;
  result.binaryType = NrbfBinaryType::Primitive;
  result.primitiveType = type;
  return result;
}

NrbfMemberType NrbfMemberType::PrimitiveArray(NrbfPrimitiveType type) {
  NrbfMemberType result;
  result.binaryType = NrbfBinaryType::PrimitiveArray;
  result.primitiveType = type;
  return result;
}

NrbfMemberType NrbfMemberType::SystemClass(std::string name) {
  NrbfMemberType result;
  result.binaryType = NrbfBinaryType::SystemClass;
  result.className = std::move(name);
  return result;
}

NrbfMemberType NrbfMemberType::Class(std::string name, std::int32_t library) {
  NrbfMemberType result;
  result.binaryType = NrbfBinaryType::Class;
  result.className = std::move(name);
  result.libraryId = library;
  return result;
}

std::optional<std::int32_t> NrbfValue::AsInt32() const {
  if (kind != Kind::Primitive || primitiveType != NrbfPrimitiveType::Int32) return std::nullopt;
  // The cast to 32 unsigned bits drops the zero-filled upper half first, so stored bits of
  // 0xFFFFFFFF come back as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

std::optional<float> NrbfValue::AsSingle() const {
  if (kind != Kind::Primitive || primitiveType != NrbfPrimitiveType::Single) return std::nullopt;
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

std::optional<std::size_t> NrbfClass::MemberIndex(std::string_view memberName) const {
  for (std::size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] == memberName) return i;
  }
  return std::nullopt;
}

NrbfValue NrbfArray::Element(std::int32_t index) const {
  // With length 10 and 3 stored elements, index 5 gives null just as index 12 does; a caller that
  // must tell them apart compares with length.
  if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return NrbfValue::Null();
  return elements[static_cast<std::size_t>(index)];
}

std::optional<std::vector<float>> NrbfArray::Singles() const {
  if (!IsPrimitiveArray() || elementType.primitiveType != NrbfPrimitiveType::Single) return std::nullopt;
  // The loop takes four bytes for each of length elements, so primitiveBytes must hold at least 4
  // * length bytes. The bytes 00 00 80 3F give 0x3F800000, which is 1.0.
  std::vector<float> values(static_cast<std::size_t>(length));
  const std::uint8_t* byte = primitiveBytes.data();
  for (float& value : values) {
    // Little-endian in the stream whatever the machine's byte order.
    const std::uint32_t bits = std::uint32_t{byte[0]} | (std::uint32_t{byte[1]} << 8) | (std::uint32_t{byte[2]} << 16) |
                               (std::uint32_t{byte[3]} << 24);
    value = std::bit_cast<float>(bits);
    byte += 4;
  }
  return values;
}

const NrbfObject* NrbfDocument::Find(std::int32_t objectId) const {
  const auto found = objects.find(objectId);
  return found == objects.end() ? nullptr : &found->second;
}

const NrbfClass* NrbfDocument::FindClass(std::int32_t objectId) const {
  const NrbfObject* object = Find(objectId);
  return object ? std::get_if<NrbfClass>(object) : nullptr;
}

const NrbfArray* NrbfDocument::FindArray(std::int32_t objectId) const {
  const NrbfObject* object = Find(objectId);
  return object ? std::get_if<NrbfArray>(object) : nullptr;
}

}  // namespace engine
