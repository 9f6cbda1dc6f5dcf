/*
 * Encodes MS-NRBF records by appending them to one growing byte buffer, bytes_. Each public method
 * writes a record type byte and then its fields, except WritePrimitive and WriteInt32Value, which
 * append bare values. Numbers go through Raw, low byte first whatever the host's byte order, and
 * text goes through String with a length prefix. Neither ids, counts nor record order are checked,
 * so the caller must write the header first, follow each class or array record with its values,
 * and finish with WriteMessageEnd.
 */
#include "engine/nrbf/NrbfWriter.h"

#include <bit>

namespace engine {

// The record takes 17 bytes: the type byte and four 32-bit integers. rootId must be the object id
// later given to the root's own record.
void NrbfWriter::WriteHeader(std::int32_t rootId) {
  Record(NrbfRecordType::SerializedStreamHeader);
  Int32(rootId);
  Int32(-1);  // header id: the .NET serialiser writes -1 for a plain object graph
  Int32(1);   // major version
  Int32(0);   // minor version
}

void NrbfWriter::WriteLibrary(std::int32_t libraryId, std::string_view name) {
  Record(NrbfRecordType::BinaryLibrary);
  Int32(libraryId);
  String(name);
}

// The library id comes after all the member information. It should be the id passed to
// WriteLibrary for the library that holds the class.
void NrbfWriter::WriteClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                               std::span<const NrbfMember> members, std::int32_t libraryId) {
  Record(NrbfRecordType::ClassWithMembersAndTypes);
  ClassInfoAndTypes(objectId, className, members);
  Int32(libraryId);
}

// Has the same layout as the record above without the trailing library id, since system classes
// belong to the core library.
void NrbfWriter::WriteSystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                                     std::span<const NrbfMember> members) {
  Record(NrbfRecordType::SystemClassWithMembersAndTypes);
  ClassInfoAndTypes(objectId, className, members);
}

// Writes a single length because the rank is fixed at 1, and no lower bounds, which the offset
// shapes would need. The caller must follow with exactly `length` elements; a null run counts as
// that many.
void NrbfWriter::WriteBinaryArray(std::int32_t objectId, NrbfBinaryArrayType shape, std::int32_t length,
                                  const NrbfMemberType& elementType) {
  Record(NrbfRecordType::BinaryArray);
  Int32(objectId);
  Byte(static_cast<std::uint8_t>(shape));
  Int32(1);  // rank
  Int32(length);
  TypeCode(elementType);
  AdditionalTypeInfo(elementType);
}

void NrbfWriter::WriteArraySinglePrimitive(std::int32_t objectId, std::span<const float> values) {
  Record(NrbfRecordType::ArraySinglePrimitive);
  Int32(objectId);
  Int32(static_cast<std::int32_t>(values.size()));
  Byte(static_cast<std::uint8_t>(NrbfPrimitiveType::Single));
  const std::size_t start = bytes_.size();
  // Grows the buffer once for all values. The write pointer is taken afterwards because resizing
  // may move the storage.
  bytes_.resize(start + values.size() * 4);
  std::uint8_t* out = bytes_.data() + start;
  for (const float value : values) {
    // The bit pattern is copied unchanged, so NaN and negative zero survive. 1.0f is 0x3F800000
    // and is written as 00 00 80 3F.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(bits);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits >> 16);
    out[3] = static_cast<std::uint8_t>(bits >> 24);
    out += 4;
  }
}

void NrbfWriter::WriteMemberReference(std::int32_t objectId) {
  Record(NrbfRecordType::MemberReference);
  Int32(objectId);
}

void NrbfWriter::WriteObjectNull() { Record(NrbfRecordType::ObjectNull); }

void NrbfWriter::WriteObjectNullRun(std::int32_t count) {
  // The short form holds the count in one byte, so 255 is the largest it can carry: 255 becomes 0D
  // FF, and 256 becomes 0E 00 01 00 00.
  if (count < 256) {
    Record(NrbfRecordType::ObjectNullMultiple256);
    Byte(static_cast<std::uint8_t>(count));
  } else {
    Record(NrbfRecordType::ObjectNullMultiple);
    Int32(count);
  }
}

// Writes the low bytes of value.bits without a type byte, because the class or array record has
// already declared the type. A type without a fixed size adds no bytes.
void NrbfWriter::WritePrimitive(const NrbfValue& value) {
  const std::optional<int> size = NrbfPrimitiveSize(value.primitiveType);
  Raw(value.bits, size.value_or(0));
}

void NrbfWriter::WriteInt32Value(std::int32_t value) { Int32(value); }

void NrbfWriter::WriteMessageEnd() { Record(NrbfRecordType::MessageEnd); }

// Size must be at most 8, or the shift would reach the width of the 64-bit value.
void NrbfWriter::Raw(std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The cast to unsigned keeps the two's complement bits, so -1 is written as FF FF FF FF.
void NrbfWriter::Int32(std::int32_t value) { Raw(static_cast<std::uint32_t>(value), 4); }

void NrbfWriter::String(std::string_view text) {
  // The byte length in 7-bit groups, low group first; the top bit says another group follows.
  auto length = static_cast<std::uint32_t>(text.size());
  // A length of 300 writes AC (the low seven bits, 0x2C, with the top bit set), then 02. Lengths
  // below 128 skip the loop, and an empty string is a single 00.
  while (length >= 0x80) {
    Byte(static_cast<std::uint8_t>(length | 0x80));
    length >>= 7;
  }
  Byte(static_cast<std::uint8_t>(length));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Names, type codes and additional information are three separate runs, not one group per member,
// hence the three loops. An Int32 member followed by a String member gives the codes 00 01 and
// then just 08, as String adds nothing.
void NrbfWriter::ClassInfoAndTypes(std::int32_t objectId, std::string_view className,
                                   std::span<const NrbfMember> members) {
  Int32(objectId);
  String(className);
  Int32(static_cast<std::int32_t>(members.size()));
  for (const NrbfMember& member : members) String(member.name);
  for (const NrbfMember& member : members) TypeCode(member.type);
  for (const NrbfMember& member : members) AdditionalTypeInfo(member.type);
}

void NrbfWriter::TypeCode(const NrbfMemberType& type) { Byte(static_cast<std::uint8_t>(type.binaryType)); }

// What is written here must match the code from TypeCode, since a reader uses that code to decide
// how many bytes to expect.
void NrbfWriter::AdditionalTypeInfo(const NrbfMemberType& type) {
  switch (type.binaryType) {
    case NrbfBinaryType::Primitive:
    case NrbfBinaryType::PrimitiveArray:
      Byte(static_cast<std::uint8_t>(type.primitiveType));
      break;
    case NrbfBinaryType::SystemClass:
      String(type.className);
      break;
    case NrbfBinaryType::Class:
      String(type.className);
      Int32(type.libraryId);
      break;
    default:
      break;
  }
}

}  // namespace engine
