#pragma once
// The type codes of MS-NRBF, the .NET Remoting Binary Format that the .NET binary object
// serialiser reads and writes. The values are the bytes that stand in the stream.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The first byte of every record. Only the records that object graphs of plain classes, lists
// and arrays need are read and written here; the others are refused as unsupported.
enum class NrbfRecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// How a member (or an array element) is typed; decides what additional type information follows.
enum class NrbfBinaryType : std::uint8_t {
  Primitive = 0,  // + a primitive type byte; the value is written inline, without a record
  String = 1,
  Object = 2,
  SystemClass = 3,  // + the class name
  Class = 4,        // + the class name and the id of its library
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,  // + a primitive type byte
};

enum class NrbfPrimitiveType : std::uint8_t {
  None = 0,  // not a valid code in a stream; marks "no primitive type" here
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class NrbfBinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Byte size of a fixed-size primitive as it stands in the stream; none for Char and Decimal
// (variable length, not supported here) and for codes that are not primitive values.
std::optional<int> NrbfPrimitiveSize(NrbfPrimitiveType type);

// Readable names for error messages, e.g. "ClassWithMembersAndTypes (5)".
std::string NrbfRecordTypeName(std::uint8_t code);
std::string NrbfPrimitiveTypeName(std::uint8_t code);

}  // namespace engine
