/*
 * Checks what NrbfWriter emits, first against literal bytes and then by reading a written class
 * back through NrbfReader. The literal cases pin the layout without the reader's help, so a
 * mistake shared by both sides would still show there. Records land in the buffer in the order of
 * the calls, so a complete stream needs the header first and the message end last.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(NrbfWriter, HeaderIsForOneRootObjectOfVersionOneZero) {
  NrbfWriter out;
  out.WriteHeader(1);
  // After the record type come four 32-bit integers, low byte first: root id 1, header id -1,
  // major version 1 and minor version 0.
  EXPECT_EQ(out.Bytes(), (Bytes{0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// A length-prefixed string: the length in 7-bit groups, low group first.
TEST(NrbfWriter, StringLengthsUseSevenBitGroups) {
  struct Case {
    std::size_t length;
    Bytes prefix;
  };
  // The lengths sit on both sides of each change in prefix size. 127 is the last to fit in one
  // byte; 128 has seven low zero bits, so it becomes 0x80 (zero plus the continuation bit) and
  // then 0x01. 16384 is 2^14 and needs a third group.
  const Case cases[] = {{0, {0x00}},         {127, {0x7F}},         {128, {0x80, 0x01}},
                        {129, {0x81, 0x01}}, {16383, {0xFF, 0x7F}}, {16384, {0x80, 0x80, 0x01}}};
  for (const Case& c : cases) {
    NrbfWriter out;
    out.WriteLibrary(7, std::string(c.length, 'x'));
    Bytes expected = {0x0C, 7, 0, 0, 0};
    expected.insert(expected.end(), c.prefix.begin(), c.prefix.end());
    expected.insert(expected.end(), c.length, 'x');
    EXPECT_EQ(out.Bytes(), expected) << "length " << c.length;
  }
}

TEST(NrbfWriter, NullRunsUseTheShortRecordBelow256) {
  NrbfWriter out;
  out.WriteObjectNullRun(255);
  out.WriteObjectNullRun(256);
  // 255 is the largest count that fits in the short record's single byte. 256 moves to the other
  // record type, with a four-byte count: 00 01 00 00.
  EXPECT_EQ(out.Bytes(), (Bytes{0x0D, 0xFF, 0x0E, 0x00, 0x01, 0x00, 0x00}));
}

TEST(NrbfWriter, SingleArrayIsLittleEndianIeee) {
  NrbfWriter out;
  const float values[] = {1.0f, -2.5f};
  out.WriteArraySinglePrimitive(5, values);
  // 1.0f has the bits 0x3F800000 and -2.5f has 0xC0200000, each written low byte first after the
  // id, the length and the element type.
  EXPECT_EQ(out.Bytes(), (Bytes{0x0F, 5, 0, 0, 0, 2, 0, 0, 0, 0x0B, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
}

// Every primitive size the writer encodes reads back as the same value and type.
TEST(NrbfWriter, ClassWithPrimitiveMembersReadsBack) {
  const NrbfMember members[] = {{"flag", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean)},
                                {"small", NrbfMemberType::Primitive(NrbfPrimitiveType::Int16)},
                                {"count", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)},
                                {"ratio", NrbfMemberType::Primitive(NrbfPrimitiveType::Double)},
                                {"ticks", NrbfMemberType::Primitive(NrbfPrimitiveType::Int64)}};
  // FromPrimitive takes raw bits, not numbers: 0xFFFE is -2 as an Int16, and 0.1 has to go through
  // bit_cast. The Int64 has eight different bytes, so a swapped order would show.
  const std::vector<NrbfValue> values = {
      NrbfValue::FromPrimitive(NrbfPrimitiveType::Boolean, 1),
      NrbfValue::FromPrimitive(NrbfPrimitiveType::Int16, 0xFFFE),
      NrbfValue::FromPrimitive(NrbfPrimitiveType::Int32, 0x80000000u),
      NrbfValue::FromPrimitive(NrbfPrimitiveType::Double, std::bit_cast<std::uint64_t>(0.1)),
      NrbfValue::FromPrimitive(NrbfPrimitiveType::Int64, 0x0102030405060708ull)};

  NrbfWriter out;
  out.WriteHeader(1);
  out.WriteLibrary(2, "Lib");
  out.WriteClassWithMembersAndTypes(1, "Settings", members, 2);
  // The values follow the class record in member order and carry no type of their own; the reader
  // knows their sizes from the declared member types.
  for (const NrbfValue& value : values) out.WritePrimitive(value);
  out.WriteMessageEnd();

  std::string error;
  const std::optional<NrbfDocument> document = NrbfReader::Read(out.Bytes(), &error);
  ASSERT_TRUE(document) << error;
  const NrbfClass* root = document->RootClass();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "Settings");
  EXPECT_EQ(root->libraryId, 2);
  ASSERT_EQ(root->values.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(root->memberNames[i], members[i].name);
    EXPECT_EQ(root->memberTypes[i], members[i].type);
    EXPECT_EQ(root->values[i].primitiveType, values[i].primitiveType) << members[i].name;
    // Comparing bits demands that 0.1 survives exactly and that the Int16 comes back as 0xFFFE,
    // without its sign spread into the upper bits.
    EXPECT_EQ(root->values[i].bits, values[i].bits) << members[i].name;
  }
  EXPECT_EQ(root->values[2].AsInt32(), INT32_MIN);
}

}  // namespace
}  // namespace engine
