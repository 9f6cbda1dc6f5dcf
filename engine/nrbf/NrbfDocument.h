#pragma once
// An MS-NRBF object graph as read from a stream: the libraries, every class instance and array
// by object id, and the id of the root object. References between objects stay ids, so shared
// and cyclic references need no special handling; NrbfReader guarantees that every reference
// in a document it returns names an object of that document.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/nrbf/NrbfTypes.h"

namespace engine {

// The declared type of a class member or of an array's elements.
struct NrbfMemberType {
  NrbfBinaryType binaryType = NrbfBinaryType::Object;
  // For Primitive and PrimitiveArray.
  NrbfPrimitiveType primitiveType = NrbfPrimitiveType::None;
  // For SystemClass and Class: the full type name as the serialiser wrote it.
  std::string className;
  // For Class: the library that holds it.
  std::int32_t libraryId = 0;

  static NrbfMemberType Primitive(NrbfPrimitiveType type);
  static NrbfMemberType PrimitiveArray(NrbfPrimitiveType type);
  static NrbfMemberType SystemClass(std::string name);
  static NrbfMemberType Class(std::string name, std::int32_t libraryId);
  bool operator==(const NrbfMemberType&) const = default;
};

// One member value or array element: null, a reference to another object, or a primitive.
struct NrbfValue {
  enum class Kind : std::uint8_t { Null, Reference, Primitive };

  Kind kind = Kind::Null;
  NrbfPrimitiveType primitiveType = NrbfPrimitiveType::None;
  std::int32_t referenceId = 0;
  // The primitive's little-endian bytes as an unsigned number (zero-extended).
  std::uint64_t bits = 0;

  static NrbfValue Null() { return {}; }
  static NrbfValue Reference(std::int32_t id) { return {Kind::Reference, NrbfPrimitiveType::None, id, 0}; }
  static NrbfValue FromPrimitive(NrbfPrimitiveType type, std::uint64_t rawBits) {
    return {Kind::Primitive, type, 0, rawBits};
  }

  bool IsNull() const { return kind == Kind::Null; }
  bool IsReference() const { return kind == Kind::Reference; }
  // The value when it is a primitive of exactly that type, else none.
  std::optional<std::int32_t> AsInt32() const;
  std::optional<float> AsSingle() const;
};

// An instance of a class: ClassWithMembersAndTypes or SystemClassWithMembersAndTypes.
struct NrbfClass {
  std::int32_t objectId = 0;
  std::string name;
  bool isSystemClass = false;
  std::int32_t libraryId = 0;  // 0 for a system class
  std::vector<std::string> memberNames;
  std::vector<NrbfMemberType> memberTypes;
  std::vector<NrbfValue> values;  // one per member, in member order

  // Index of the member of that name, or none.
  std::optional<std::size_t> MemberIndex(std::string_view memberName) const;
};

// An array of rank 1: BinaryArray or ArraySinglePrimitive.
struct NrbfArray {
  std::int32_t objectId = 0;
  // Single for ArraySinglePrimitive; as written for a BinaryArray (Jagged for arrays of arrays).
  NrbfBinaryArrayType shape = NrbfBinaryArrayType::Single;
  std::int32_t length = 0;
  NrbfMemberType elementType;
  // Arrays of primitives: the elements' bytes as they stood in the stream (little-endian).
  std::vector<std::uint8_t> primitiveBytes;
  // Other arrays: the elements up to the last one that is not null. Elements from
  // elements.size() up to length are null, so long runs of trailing nulls cost no memory.
  std::vector<NrbfValue> elements;

  bool IsPrimitiveArray() const { return elementType.binaryType == NrbfBinaryType::Primitive; }
  // Element i of an array of references (null past the stored ones, and for i out of range).
  NrbfValue Element(std::int32_t index) const;
  // The values of an array of Single; none for any other array.
  std::optional<std::vector<float>> Singles() const;
};

using NrbfObject = std::variant<NrbfClass, NrbfArray>;

struct NrbfDocument {
  std::int32_t rootId = 0;
  std::map<std::int32_t, std::string> libraries;  // library id -> name
  std::map<std::int32_t, NrbfObject> objects;     // object id -> object

  const NrbfObject* Find(std::int32_t objectId) const;
  // The object when it exists and is of that kind, else null.
  const NrbfClass* FindClass(std::int32_t objectId) const;
  const NrbfArray* FindArray(std::int32_t objectId) const;
  const NrbfClass* RootClass() const { return FindClass(rootId); }
};

}  // namespace engine
