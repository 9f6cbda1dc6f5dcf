/*
 * Turns a span of bytes into an NrbfDocument in one forward pass, followed by a check of the ids.
 * Parser takes its input through Cursor, whose offset moves past each item as it is read, so the
 * reads must follow the exact field order of the format. An object written inside another is read
 * by recursion, stored under its own id and replaced by a reference in its owner. The first
 * problem throws a StreamError that unwinds to Read, so a half-built document never reaches the
 * caller.
 */
#include "engine/nrbf/NrbfReader.h"

#include <limits>
#include <new>
#include <utility>

namespace engine {
namespace {

// Thrown inside the reader only; Read turns it into the error text. Exceptions keep the many
// "stop at the first problem" exits of a recursive record reader in one place.
struct StreamError {
  // Counted from the start of the stream: either where reading stopped or where the offending item
  // began.
  std::size_t offset;
  std::string message;
};

// Bounds-checked little-endian reads from the stream. Every read first checks that the bytes
// are there, so nothing is read or allocated past the end of the input.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  // The subtraction cannot wrap, because offset_ moves only after Need has found the bytes, and so
  // never passes the end.
  std::size_t Remaining() const { return bytes_.size() - offset_; }

  // Reports the current offset. Code that has already read past the bad item throws StreamError
  // itself, with an offset saved beforehand.
  [[noreturn]] void Fail(std::string message) const { throw StreamError{offset_, std::move(message)}; }

  // Compares with the bytes left instead of adding count to the offset, so a huge count cannot
  // overflow the test.
  void Need(std::size_t count, const char* what) const {
    if (count > Remaining()) {
      Fail("the stream ends while reading " + std::string(what) + " (" + std::to_string(count) + " bytes needed, " +
           std::to_string(Remaining()) + " left): the file is truncated");
    }
  }

  std::uint8_t Byte(const char* what) {
    Need(1, what);
    return bytes_[offset_++];
  }

  // Puts the lowest byte first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300. The size must not
  // exceed 8, the width of the result; a smaller value leaves the upper bits zero.
  std::uint64_t Raw(int size, const char* what) {
    Need(static_cast<std::size_t>(size), what);
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t{bytes_[offset_ + static_cast<std::size_t>(i)]} << (8 * i);
    offset_ += static_cast<std::size_t>(size);
    return value;
  }

  std::int32_t Int32(const char* what) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4, what))); }

  // A count or length, which must not be negative.
  std::int32_t Count(const char* what) {
    // Saved before the read so that the error points at the number itself and not at the byte
    // after it.
    const std::size_t start = offset_;
    const std::int32_t value = Int32(what);
    if (value < 0) throw StreamError{start, std::string(what) + " is negative (" + std::to_string(value) + ")"};
    return value;
  }

  // The result is a view of the caller's input, not a copy; anything the document keeps must be
  // copied out of it.
  std::span<const std::uint8_t> Take(std::size_t count, const char* what) {
    Need(count, what);
    const std::span<const std::uint8_t> taken = bytes_.subspan(offset_, count);
    offset_ += count;
    return taken;
  }

  // A LengthPrefixedString: its byte length in 7-bit groups (low group first, at most five
  // bytes, at most 2^31 - 1), then that many UTF-8 bytes.
  std::string String(const char* what) {
    const std::size_t start = offset_;
    std::uint32_t length = 0;
    // Each byte gives seven bits of the length, and its top bit says whether another follows. For
    // AC 02 the first gives 0x2C = 44 and the second 2 << 7 = 256, so the text is 300 bytes long.
    for (int group = 0;; ++group) {
      const std::uint8_t byte = Byte(what);
      // The fifth group is shifted by 28, which leaves room for three bits below the sign bit;
      // 0x07 is the largest value that fits.
      if (group == 4 && byte > 0x07) {
        throw StreamError{start, "the length of " + std::string(what) + " does not fit in 31 bits"};
      }
      length |= std::uint32_t{byte & 0x7Fu} << (7 * group);
      if ((byte & 0x80u) == 0) break;
      if (group == 4) throw StreamError{start, "the length of " + std::string(what) + " has more than five bytes"};
    }
    const std::span<const std::uint8_t> text = Take(length, what);
    return std::string(text.begin(), text.end());
  }

 private:
  // Not owned: the caller's buffer must stay alive and unchanged until parsing ends.
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

// Shared by the top level, member values and array elements, so each can report a wrong code in
// its own words. A new kind of object record must be added here and to the switch in
// ReadObjectRecord.
bool IsObjectRecord(std::uint8_t code) {
  switch (static_cast<NrbfRecordType>(code)) {
    case NrbfRecordType::ClassWithMembersAndTypes:
    case NrbfRecordType::SystemClassWithMembersAndTypes:
    case NrbfRecordType::BinaryArray:
    case NrbfRecordType::ArraySinglePrimitive:
      return true;
    default:
      return false;
  }
}

// Good for one call of Parse, which moves the document out and leaves the cursor at the end of the
// message.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> bytes, const NrbfReadLimits& limits) : in_(bytes), limits_(limits) {}

  NrbfDocument Parse() {
    ReadHeader();
    while (ReadTopLevelRecord()) {
    }
    // Has to wait for MessageEnd, since a reference may name an object that comes later in the
    // stream, and has to run before the document is moved away.
    CheckReferences();
    return std::move(document_);
  }

 private:
  void ReadHeader() {
    // Gives an empty input its own message; otherwise Byte would call it truncated.
    if (in_.Remaining() == 0) in_.Fail("the stream is empty");
    const std::uint8_t code = in_.Byte("the record type");
    if (code != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
      throw StreamError{0, "this is not an MS-NRBF stream: it starts with " + NrbfRecordTypeName(code) +
                               " instead of a SerializationHeaderRecord (0)"};
    }
    // Only stored here; whether such an object exists is known at the end, in CheckReferences.
    document_.rootId = in_.Int32("the root id");
    // Not kept, but it must be read to bring the cursor to the version numbers.
    in_.Int32("the header id");
    const std::size_t versionOffset = in_.Offset();
    const std::int32_t major = in_.Int32("the major version");
    const std::int32_t minor = in_.Int32("the minor version");
    if (major != 1 || minor != 0) {
      throw StreamError{versionOffset, "unsupported format version " + std::to_string(major) + "." +
                                           std::to_string(minor) + " (only 1.0 exists)"};
    }
  }

  // One record at the top level; false at MessageEnd.
  bool ReadTopLevelRecord() {
    const std::size_t start = in_.Offset();
    // The label completes the message from Need, so a stream that stops between records is
    // reported as lacking its MessageEnd.
    const std::uint8_t code = in_.Byte("the next record (MessageEnd is missing)");
    if (code == static_cast<std::uint8_t>(NrbfRecordType::MessageEnd)) return false;
    if (code == static_cast<std::uint8_t>(NrbfRecordType::BinaryLibrary)) {
      ReadLibrary();
    } else if (IsObjectRecord(code)) {
      // Top-level objects have depth 0; each object written inside another adds one.
      ReadObjectRecord(code, start, 0);
    } else {
      throw StreamError{start, "unexpected " + NrbfRecordTypeName(code) + " between objects"};
    }
    return true;
  }

  void ReadLibrary() {
    const std::size_t start = in_.Offset();
    const std::int32_t id = in_.Int32("the library id");
    std::string name = in_.String("the library name");
    // emplace leaves an existing entry alone and returns false, so a second declaration is an
    // error even when the name is the same.
    if (!document_.libraries.emplace(id, std::move(name)).second) {
      throw StreamError{start, "library id " + std::to_string(id) + " is declared twice"};
    }
  }

  // The record after its type byte (which stood at `start`); returns the new object's id.
  std::int32_t ReadObjectRecord(std::uint8_t code, std::size_t start, int depth) {
    // Tested before anything more is read, because each level of nesting uses call stack. With a
    // limit of 2, depths 0, 1 and 2 pass and an object at depth 3 is refused.
    if (depth > limits_.maxNestingDepth) {
      throw StreamError{start, "objects are nested more than " + std::to_string(limits_.maxNestingDepth) + " deep"};
    }
    // Counts the record as it begins, so an owner is counted before the objects inside it. Exactly
    // maxObjects objects are still accepted.
    if (++objectCount_ > limits_.maxObjects) {
      throw StreamError{start, "the stream holds more than " + std::to_string(limits_.maxObjects) + " objects"};
    }
    switch (static_cast<NrbfRecordType>(code)) {
      case NrbfRecordType::ClassWithMembersAndTypes:
        return ReadClass(false, start, depth);
      case NrbfRecordType::SystemClassWithMembersAndTypes:
        return ReadClass(true, start, depth);
      case NrbfRecordType::BinaryArray:
        return ReadBinaryArray(start, depth);
      case NrbfRecordType::ArraySinglePrimitive:
        return ReadArraySinglePrimitive(start);
      default:
        throw StreamError{start, "unexpected " + NrbfRecordTypeName(code)};
    }
  }

  // The members are laid out in columns: all names, then all type bytes, then all extra type
  // information, then the library id, then all values. Each loop must finish before the next
  // begins; merging them would read the wrong bytes.
  std::int32_t ReadClass(bool isSystemClass, std::size_t start, int depth) {
    NrbfClass object;
    object.isSystemClass = isSystemClass;
    object.objectId = in_.Int32("the object id");
    object.name = in_.String("the class name");
    // Checked against the input before any memory is reserved: with 10 bytes left, 5 members pass
    // and 6 are refused.
    const std::int32_t memberCount = in_.Count("the member count");
    // Each member needs at least a name length and a type byte.
    if (static_cast<std::size_t>(memberCount) > in_.Remaining() / 2) {
      in_.Fail("class '" + object.name + "' claims " + std::to_string(memberCount) +
               " members, more than the bytes left can hold: the file is truncated or corrupt");
    }
    const auto count = static_cast<std::size_t>(memberCount);
    object.memberNames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) object.memberNames.push_back(in_.String("a member name"));
    // Fields that a type does not use keep the defaults of NrbfMemberType.
    object.memberTypes.resize(count);
    for (NrbfMemberType& type : object.memberTypes) type.binaryType = ReadBinaryType();
    for (NrbfMemberType& type : object.memberTypes) ReadAdditionalTypeInfo(type);
    if (!isSystemClass) object.libraryId = in_.Int32("the library id");
    object.values.reserve(count);
    // Objects found inside the values are added to the document during this loop, so they enter it
    // before their owner.
    for (const NrbfMemberType& type : object.memberTypes) object.values.push_back(ReadMemberValue(type, depth));
    const std::int32_t id = object.objectId;
    AddObject(id, std::move(object), start);
    return id;
  }

  // Tests only the upper bound, which relies on PrimitiveArray being the highest code with no gaps
  // below it.
  NrbfBinaryType ReadBinaryType() {
    const std::size_t start = in_.Offset();
    const std::uint8_t code = in_.Byte("a member type");
    if (code > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray)) {
      throw StreamError{start, "unknown member type " + std::to_string(code)};
    }
    return static_cast<NrbfBinaryType>(code);
  }

  // Needs binaryType to be set already, as it decides how many bytes follow. The types in the
  // default case have no extra information, and reading any for them would put all later fields
  // out of step.
  void ReadAdditionalTypeInfo(NrbfMemberType& type) {
    switch (type.binaryType) {
      case NrbfBinaryType::Primitive:
      case NrbfBinaryType::PrimitiveArray:
        type.primitiveType = ReadPrimitiveType();
        break;
      case NrbfBinaryType::SystemClass:
        type.className = in_.String("a member's class name");
        break;
      case NrbfBinaryType::Class:
        type.className = in_.String("a member's class name");
        type.libraryId = in_.Int32("a member's library id");
        break;
      default:
        break;
    }
  }

  // Only fixed-size primitives are supported; Char, Decimal and the String and Null codes
  // (which never stand in well-formed member type information) are refused.
  NrbfPrimitiveType ReadPrimitiveType() {
    const std::size_t start = in_.Offset();
    const std::uint8_t code = in_.Byte("a primitive type");
    const auto type = static_cast<NrbfPrimitiveType>(code);
    // Passing this test is what lets ReadMemberValue and ReadPrimitiveElements use the size
    // without checking that there is one.
    if (!NrbfPrimitiveSize(type)) {
      throw StreamError{start, "unsupported primitive type " + NrbfPrimitiveTypeName(code)};
    }
    return type;
  }

  NrbfValue ReadMemberValue(const NrbfMemberType& type, int depth) {
    // A primitive member stands in the stream as bare bytes with no record type in front, so its
    // declared type alone gives the size: four bytes for an Int32.
    if (type.binaryType == NrbfBinaryType::Primitive) {
      return NrbfValue::FromPrimitive(type.primitiveType,
                                      in_.Raw(*NrbfPrimitiveSize(type.primitiveType), "a member value"));
    }
    // Goes round again only after a library record, which is not itself a value; every other code
    // returns or throws.
    for (;;) {
      const std::size_t start = in_.Offset();
      const std::uint8_t code = in_.Byte("a member value");
      switch (static_cast<NrbfRecordType>(code)) {
        // Only a single null can stand for a member. The records for runs of nulls belong to
        // arrays and end up in the default case.
        case NrbfRecordType::ObjectNull:
          return NrbfValue::Null();
        case NrbfRecordType::MemberReference:
          // The id is taken unchecked here, because its object may not have been read yet.
          return NrbfValue::Reference(in_.Int32("a referenced object id"));
        case NrbfRecordType::BinaryLibrary:
          ReadLibrary();  // declares the library of the object that follows
          continue;
        default:
          if (!IsObjectRecord(code))
            throw StreamError{start, "unexpected " + NrbfRecordTypeName(code) + " as a member value"};
          // The owner keeps only the id, so users of the document see no difference between an
          // object written in place and one referred to.
          return NrbfValue::Reference(ReadObjectRecord(code, start, depth + 1));
      }
    }
  }

  std::int32_t ReadBinaryArray(std::size_t start, int depth) {
    NrbfArray array;
    array.objectId = in_.Int32("the object id");
    const std::size_t shapeOffset = in_.Offset();
    const std::uint8_t shape = in_.Byte("the array shape");
    const std::int32_t rank = in_.Int32("the array rank");
    const bool hasOffsets = shape == static_cast<std::uint8_t>(NrbfBinaryArrayType::SingleOffset) ||
                            shape == static_cast<std::uint8_t>(NrbfBinaryArrayType::JaggedOffset) ||
                            shape == static_cast<std::uint8_t>(NrbfBinaryArrayType::RectangularOffset);
    if (shape > static_cast<std::uint8_t>(NrbfBinaryArrayType::RectangularOffset)) {
      throw StreamError{shapeOffset, "unknown array shape " + std::to_string(shape)};
    }
    // Once these are refused, exactly one length follows and no lower bound stands between it and
    // the element type.
    if (rank != 1 || hasOffsets) {
      throw StreamError{shapeOffset, "only arrays of rank 1 without lower bounds are supported (rank " +
                                         std::to_string(rank) + ", shape " + std::to_string(shape) + ")"};
    }
    array.shape = static_cast<NrbfBinaryArrayType>(shape);
    array.length = in_.Count("the array length");
    array.elementType.binaryType = ReadBinaryType();
    ReadAdditionalTypeInfo(array.elementType);
    // Only plain primitives are packed as raw bytes. Elements that are themselves arrays of
    // primitives come as records and take the other branch.
    if (array.elementType.binaryType == NrbfBinaryType::Primitive) {
      ReadPrimitiveElements(array);
    } else {
      ReadReferenceElements(array, depth);
    }
    const std::int32_t id = array.objectId;
    AddObject(id, std::move(array), start);
    return id;
  }

  // The short form has no shape or rank, and its element type comes after the length. It can hold
  // no objects, so it needs no depth.
  std::int32_t ReadArraySinglePrimitive(std::size_t start) {
    NrbfArray array;
    array.objectId = in_.Int32("the object id");
    array.length = in_.Count("the array length");
    array.elementType = NrbfMemberType::Primitive(ReadPrimitiveType());
    ReadPrimitiveElements(array);
    const std::int32_t id = array.objectId;
    AddObject(id, std::move(array), start);
    return id;
  }

  // The elements' bytes must all be there: the length can never make the reader allocate more
  // than the stream holds.
  void ReadPrimitiveElements(NrbfArray& array) {
    const auto size = static_cast<std::size_t>(*NrbfPrimitiveSize(array.elementType.primitiveType));
    const auto length = static_cast<std::size_t>(array.length);
    // Divides instead of multiplying so that the test cannot overflow: with 10 bytes left and
    // 4-byte elements, 10 / 4 = 2, so a length of 3 is refused. The product below is then known to
    // fit.
    if (length > in_.Remaining() / size) {
      in_.Fail("array " + std::to_string(array.objectId) + " claims " + std::to_string(length) +
               " elements, more than the " + std::to_string(in_.Remaining()) +
               " bytes left can hold: the file is truncated or corrupt");
    }
    const std::span<const std::uint8_t> bytes = in_.Take(length * size, "the array elements");
    array.primitiveBytes.assign(bytes.begin(), bytes.end());
  }

  void ReadReferenceElements(NrbfArray& array, int depth) {
    // The bytes left cannot bound this length, as one short record can stand for a long run of
    // nulls. A run of 1,000,000 followed by a reference makes SetElement store 1,000,001 values,
    // so the limit is what bounds the memory.
    if (array.length > limits_.maxReferenceArrayLength) {
      in_.Fail("array " + std::to_string(array.objectId) + " claims " + std::to_string(array.length) +
               " elements, more than the limit of " + std::to_string(limits_.maxReferenceArrayLength));
    }
    std::int32_t position = 0;
    // Position counts elements, not records: a run moves it by many and a library record not at
    // all. An array of length 0 reads nothing.
    while (position < array.length) {
      const std::size_t start = in_.Offset();
      const std::uint8_t code = in_.Byte("an array element");
      switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::ObjectNull:
          ++position;
          break;
        case NrbfRecordType::ObjectNullMultiple256:
          position = SkipNullRun(array, position, in_.Byte("a null count"), start);
          break;
        case NrbfRecordType::ObjectNullMultiple:
          position = SkipNullRun(array, position, in_.Count("a null count"), start);
          break;
        case NrbfRecordType::MemberReference:
          SetElement(array, position++, NrbfValue::Reference(in_.Int32("a referenced object id")));
          break;
        case NrbfRecordType::BinaryLibrary:
          ReadLibrary();
          break;
        default:
          if (!IsObjectRecord(code)) {
            throw StreamError{start, "unexpected " + NrbfRecordTypeName(code) + " as element " +
                                         std::to_string(position) + " of array " + std::to_string(array.objectId)};
          }
          SetElement(array, position++, NrbfValue::Reference(ReadObjectRecord(code, start, depth + 1)));
          break;
      }
    }
  }

  // Position never exceeds the length, so the subtraction is not negative, and no sum can overflow
  // before the test. At position 7 of 10, a run of 3 ends the array and a run of 4 is refused.
  std::int32_t SkipNullRun(const NrbfArray& array, std::int32_t position, std::int32_t count, std::size_t start) {
    if (count > array.length - position) {
      throw StreamError{start, "a run of " + std::to_string(count) + " nulls overflows array " +
                                   std::to_string(array.objectId) + " (" + std::to_string(array.length - position) +
                                   " elements left)"};
    }
    return position + count;
  }

  // Nulls before the element are stored; trailing nulls never are (see NrbfArray::elements).
  static void SetElement(NrbfArray& array, std::int32_t position, NrbfValue value) {
    // Positions only rise, so this grows the vector and never cuts it. After a reference at 0 and
    // three nulls, an element at position 4 finds one stored value; the resize to 4 adds the three
    // nulls, and the push makes five.
    array.elements.resize(static_cast<std::size_t>(position));
    array.elements.push_back(value);
  }

  // Nested objects arrive first, so if an owner shares its id with an object inside it, the error
  // points at the start of the owner.
  void AddObject(std::int32_t id, NrbfObject object, std::size_t start) {
    if (!document_.objects.emplace(id, std::move(object)).second) {
      throw StreamError{start, "object id " + std::to_string(id) + " is used twice"};
    }
  }

  // After the whole stream: every reference and library id must name something in it.
  void CheckReferences() const {
    // Where the ids stood is no longer known, so errors from these checks give the offset just
    // after MessageEnd.
    const std::size_t end = in_.Offset();
    // The root may be a class or an array; for an array, RootClass returns null.
    if (!document_.Find(document_.rootId)) {
      throw StreamError{end, "the root object " + std::to_string(document_.rootId) + " is not in the stream"};
    }
    for (const auto& [id, object] : document_.objects) {
      if (const auto* instance = std::get_if<NrbfClass>(&object)) {
        CheckClass(*instance, end);
      } else {
        // An array of primitives has no stored elements, so the loop passes over it.
        for (const NrbfValue& element : std::get<NrbfArray>(object).elements) CheckValue(element, id, end);
      }
    }
  }

  void CheckClass(const NrbfClass& instance, std::size_t end) const {
    // A system class has no library id in the stream and keeps 0, which need not be declared.
    if (!instance.isSystemClass) CheckLibrary(instance.libraryId, instance.name, end);
    for (const NrbfMemberType& type : instance.memberTypes) {
      if (type.binaryType == NrbfBinaryType::Class) CheckLibrary(type.libraryId, type.className, end);
    }
    for (const NrbfValue& value : instance.values) CheckValue(value, instance.objectId, end);
  }

  void CheckLibrary(std::int32_t libraryId, const std::string& className, std::size_t end) const {
    if (!document_.libraries.contains(libraryId)) {
      throw StreamError{end, "class '" + className + "' names library " + std::to_string(libraryId) +
                                 ", which the stream does not declare"};
    }
  }

  // Nulls and primitives pass. Only existence is tested, so an object may refer to itself or be
  // part of a cycle.
  void CheckValue(const NrbfValue& value, std::int32_t ownerId, std::size_t end) const {
    if (value.IsReference() && !document_.Find(value.referenceId)) {
      throw StreamError{end, "object " + std::to_string(ownerId) + " refers to object " +
                                 std::to_string(value.referenceId) + ", which is not in the stream"};
    }
  }

  Cursor in_;
  NrbfReadLimits limits_;
  NrbfDocument document_;
  // Includes objects still being read, so it can run ahead of the number stored in document_.
  std::int32_t objectCount_ = 0;
};

}  // namespace

// The error text is written only on failure and may be null if the caller does not want it. An
// empty input gives "malformed MS-NRBF stream at byte 0: the stream is empty".
std::optional<NrbfDocument> NrbfReader::Read(std::span<const std::uint8_t> bytes, std::string* error,
                                             const NrbfReadLimits& limits) {
  try {
    return Parser(bytes, limits).Parse();
  } catch (const StreamError& failure) {
    if (error) *error = "malformed MS-NRBF stream at byte " + std::to_string(failure.offset) + ": " + failure.message;
  } catch (const std::bad_alloc&) {
    if (error) *error = "the MS-NRBF stream is too large to read into memory";
  }
  return std::nullopt;
}

}  // namespace engine
