/*
 * Feeds byte streams to NrbfReader::Read and checks either the object graph it returns or the
 * reason it gives for refusing. The streams come from a recorded fixture on disk, from NrbfWriter
 * calls wrapped by HolderStream, or from hand-written bytes where the format has to be broken. In
 * the HolderStream cases object 1 is the root holder and object 2 its items array, and ItemsOf
 * relies on that numbering. Further objects take ids from 3 up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// tests/data/recordings, from the PIVOT_TEST_DATA that CTest sets, else next to this file.
Bytes ReadRecordingFixture(const std::string& name) {
  // The fallback climbs three levels, from tests/engine/nrbf/NrbfReaderTest.cpp to tests, and then
  // enters data. Moving this file to another depth would break it.
  std::filesystem::path folder =
      std::getenv("PIVOT_TEST_DATA")
          ? std::filesystem::path(std::getenv("PIVOT_TEST_DATA"))
          : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  // A file that cannot be opened gives an empty vector, not an error, so the callers have to
  // notice the missing bytes themselves.
  std::ifstream in(folder / "recordings" / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const NrbfMember kHolderMembers[] = {{"items", NrbfMemberType::SystemClass("System.Object[]")}};

// A stream whose root "Holder" has one member, "items", referring to object 2; `body` writes
// object 2 and whatever else the case needs.
Bytes HolderStream(const std::function<void(NrbfWriter&)>& body) {
  // The order matters: the library is declared before the class that names it by id 9, and the
  // reference that follows the class record is the value of its single member. The body therefore
  // starts after the holder is complete.
  NrbfWriter out;
  out.WriteHeader(1);
  out.WriteLibrary(9, "Lib");
  out.WriteClassWithMembersAndTypes(1, "Holder", kHolderMembers, 9);
  out.WriteMemberReference(2);
  body(out);
  out.WriteMessageEnd();
  return out.TakeBytes();
}

// An array of Single arrays (object 2) with `length` slots.
void FrameArray(NrbfWriter& out, std::int32_t length) {
  // This writes just the array's header. The caller must follow it with records that fill exactly
  // `length` slots: references, nulls, null runs or inline objects.
  out.WriteBinaryArray(2, NrbfBinaryArrayType::Jagged, length,
                       NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::Single));
}

void Frame(NrbfWriter& out, std::int32_t id, std::vector<float> values) { out.WriteArraySinglePrimitive(id, values); }

// EXPECT_NE records a failure but does not stop, so a missing array is replaced by an empty one
// and the caller's checks can go on without a null pointer. It is static because a reference to it
// is returned.
const NrbfArray& ItemsOf(const NrbfDocument& document) {
  const NrbfArray* items = document.FindArray(2);
  EXPECT_NE(items, nullptr);
  static const NrbfArray none;
  return items ? *items : none;
}

TEST(NrbfReader, ReadsTheGraphOfAPlatformRecording) {
  std::string error;
  const std::optional<NrbfDocument> document = NrbfReader::Read(ReadRecordingFixture("two_by_three.bytes"), &error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->rootId, 1);
  EXPECT_EQ(document->libraries.at(2), "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

  const NrbfClass* root = document->RootClass();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "SpectrumData");
  EXPECT_FALSE(root->isSystemClass);
  ASSERT_EQ(root->memberNames, std::vector<std::string>{"data"});
  EXPECT_EQ(root->memberTypes[0].binaryType, NrbfBinaryType::SystemClass);
  ASSERT_TRUE(root->values[0].IsReference());

  // The platform stores a generic list as a class with a backing array, a count and a change
  // counter, so a frame is reached in steps: root value, list, `_items`, element.
  const NrbfClass* list = document->FindClass(root->values[0].referenceId);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isSystemClass);
  EXPECT_EQ(list->memberNames, (std::vector<std::string>{"_items", "_size", "_version"}));
  EXPECT_EQ(list->memberTypes[0], NrbfMemberType::SystemClass("System.Single[][]"));
  EXPECT_EQ(list->values[1].AsInt32(), 2);
  EXPECT_EQ(list->values[2].AsInt32(), 2);

  const NrbfArray* items = document->FindArray(list->values[0].referenceId);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->shape, NrbfBinaryArrayType::Jagged);
  // The length is the capacity of the backing array, while `_size` above says that 2 slots are in
  // use. Readers of the graph must not take one for the other.
  EXPECT_EQ(items->length, 1000);
  EXPECT_EQ(items->elements.size(), 2u) << "the 998 trailing nulls are not stored";
  // Element accepts an index past the stored elements, as long as it is within the length, and
  // answers null.
  EXPECT_TRUE(items->Element(999).IsNull());
  const NrbfArray* second = document->FindArray(items->Element(1).referenceId);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Singles(), (std::vector<float>{1.0f, -2.5f, 0.001f}));
}

TEST(NrbfReader, NullRunsOfAllThreeKindsFillTheirSlots) {
  const Bytes stream = HolderStream([](NrbfWriter& out) {
    // The records below have to add up to the length: 1 + 3 + 1 + 1 + 1 + 300 = 307.
    FrameArray(out, 307);
    out.WriteMemberReference(3);  // slot 0
    out.WriteObjectNullRun(3);    // slots 1-3, ObjectNullMultiple256
    out.WriteObjectNull();        // slot 4
    out.WriteMemberReference(4);  // slot 5
    out.WriteObjectNull();        // slot 6
    out.WriteObjectNullRun(300);  // slots 7-306, ObjectNullMultiple
    // Both frames come after the references to them, so the reader cannot require an object to
    // exist when its id is first mentioned.
    Frame(out, 3, {1.0f});
    Frame(out, 4, {2.0f, 3.0f});
  });
  std::string error;
  const std::optional<NrbfDocument> document = NrbfReader::Read(stream, &error);
  ASSERT_TRUE(document) << error;
  const NrbfArray& items = ItemsOf(*document);
  EXPECT_EQ(items.length, 307);
  EXPECT_EQ(items.Element(0).referenceId, 3);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(items.Element(i).IsNull()) << i;
  EXPECT_EQ(items.Element(5).referenceId, 4);
  for (int i = 6; i < 307; ++i) EXPECT_TRUE(items.Element(i).IsNull()) << i;
  // Storage ends at the last slot that is not null, slot 5. The nulls in slots 1 to 4 are kept
  // because something follows them; the 301 from slot 6 on are not.
  EXPECT_EQ(items.elements.size(), 6u);
}

TEST(NrbfReader, SharedAndInlineObjectsResolveToTheSameGraph) {
  const Bytes stream = HolderStream([](NrbfWriter& out) {
    FrameArray(out, 3);
    // An object record in an element position fills the slot itself, and the slot must read back
    // as a reference to id 3, just like the explicit reference after it.
    Frame(out, 3, {0.5f, 0.25f});  // written inline as element 0
    out.WriteMemberReference(3);   // element 1 refers to the same frame
    out.WriteMemberReference(4);   // element 2 refers to a frame written later
    Frame(out, 4, {9.0f});
  });
  std::string error;
  const std::optional<NrbfDocument> document = NrbfReader::Read(stream, &error);
  ASSERT_TRUE(document) << error;
  const NrbfArray& items = ItemsOf(*document);
  EXPECT_EQ(items.Element(0).referenceId, 3);
  EXPECT_EQ(items.Element(1).referenceId, 3);
  EXPECT_EQ(document->FindArray(3)->Singles(), (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(document->FindArray(4)->Singles(), (std::vector<float>{9.0f}));
}

// Bytes after the end record are left alone, as the platform reader leaves them in the stream.
TEST(NrbfReader, IgnoresBytesAfterTheEndRecord) {
  Bytes stream = HolderStream([](NrbfWriter& out) { FrameArray(out, 0); });
  stream.push_back(0xEE);
  EXPECT_TRUE(NrbfReader::Read(stream));
}

// Each case breaks a valid stream in one way; the error must say what is wrong.
TEST(NrbfReader, RefusesMalformedStreamsWithAReason) {
  // The bytes are taken by value, so each case extends its own copy and `start` stays a bare
  // header.
  const auto tail = [](Bytes bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
  };
  NrbfWriter header;
  header.WriteHeader(1);
  const Bytes start = header.Bytes();

  struct Case {
    const char* name;
    Bytes bytes;
    const char* fragment;
  };
  // Ids and array lengths are four bytes, low byte first: FF FF FF 7F is 2147483647 and FF FF FF
  // FF is -1. String lengths are in 7-bit groups, so 0x05 before 'A', 'B' promises five characters
  // and delivers two. The absurd counts must be refused from the number alone, before memory is
  // reserved for them. Cases without a closing 0x0B have to fail for their own reason before the
  // missing end is noticed.
  const Case cases[] = {
      {"empty", {}, "empty"},
      {"no header", {0x0C, 1, 0, 0, 0, 0}, "not an MS-NRBF stream"},
      {"version 2.0", {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0}, "version 2.0"},
      {"no end record", start, "MessageEnd is missing"},
      {"unknown record", tail(start, {0x63}), "unknown record (99)"},
      {"unsupported record", tail(start, {0x06, 1, 0, 0, 0, 0}), "unexpected BinaryObjectString (6)"},
      {"root missing", tail(start, {0x0B}), "root object 1 is not in the stream"},
      {"string cut short", tail(start, {0x0C, 1, 0, 0, 0, 0x05, 'A', 'B'}), "truncated"},
      {"string length of six bytes", tail(start, {0x0C, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
       "does not fit in 31 bits"},
      {"library twice", tail(start, {0x0C, 1, 0, 0, 0, 0, 0x0C, 1, 0, 0, 0, 0}), "library id 1 is declared twice"},
      {"absurd primitive array", tail(start, {0x0F, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x0B}),
       "more than the 0 bytes left"},
      {"negative array length", tail(start, {0x0F, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0B}), "negative"},
      {"decimal array", tail(start, {0x0F, 1, 0, 0, 0, 1, 0, 0, 0, 0x05}), "unsupported primitive type Decimal (5)"},
      {"absurd reference array", tail(start, {0x07, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x02}),
       "more than the limit"},
      {"rank 2", tail(start, {0x07, 1, 0, 0, 0, 2, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x02}), "rank 1"},
      {"null run overflows", tail(start, {0x07, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x02, 0x0D, 0x03}),
       "a run of 3 nulls overflows array 1"},
      {"null run as a member", tail(start, {0x05, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 0x02, 0, 0, 0, 0, 0x0D, 1}),
       "unexpected ObjectNullMultiple256 (13) as a member value"},
      {"absurd member count", tail(start, {0x04, 1, 0, 0, 0, 1, 'C', 0xFF, 0xFF, 0xFF, 0x7F}),
       "claims 2147483647 members"},
      {"unknown member type", tail(start, {0x04, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 0x09}),
       "unknown member type 9"},
      {"undeclared library", tail(start, {0x05, 1, 0, 0, 0, 1, 'C', 0, 0, 0, 0, 7, 0, 0, 0, 0x0B}),
       "names library 7, which the stream does not declare"},
      {"dangling reference", tail(start, {0x04, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 0x02, 0x09, 5, 0, 0, 0, 0x0B}),
       "refers to object 5, which is not in the stream"},
      {"id used twice", tail(start, {0x0F, 1, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x0F, 1, 0, 0, 0, 0, 0, 0, 0, 0x08}),
       "object id 1 is used twice"},
  };
  for (const Case& c : cases) {
    // A new string for each case keeps a message from an earlier one from satisfying the search.
    std::string error;
    EXPECT_FALSE(NrbfReader::Read(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("malformed MS-NRBF stream at byte ", 0), 0u) << c.name << ": " << error;
  }
}

TEST(NrbfReader, LimitsCapObjectsAndNesting) {
  // Object 2 is an array whose only element is an inline array, and so on, `depth` deep.
  const auto nested = [](int depth) {
    // Each array has one slot, filled by the record that follows, so the loop nests without
    // closing anything. Depth 8 gives arrays 2 to 9 and the float array as object 10.
    return HolderStream([depth](NrbfWriter& out) {
      for (int level = 0; level < depth; ++level) {
        out.WriteBinaryArray(2 + level, NrbfBinaryArrayType::Single, 1, NrbfMemberType::SystemClass("System.Object[]"));
      }
      out.WriteArraySinglePrimitive(2 + depth, std::vector<float>{1.0f});
    });
  };
  NrbfReadLimits limits;
  limits.maxNestingDepth = 8;
  // Both sides of the limit are tried: 8 levels pass and 9 are refused. Passing nullptr shows that
  // the error text is optional.
  EXPECT_TRUE(NrbfReader::Read(nested(8), nullptr, limits));
  std::string error;
  EXPECT_FALSE(NrbfReader::Read(nested(9), &error, limits));
  EXPECT_NE(error.find("nested more than 8 deep"), std::string::npos) << error;

  // The depth limit stays at 8, which this stream has just passed, so the refusal can come only
  // from the object count: ids 1 to 10 against a limit of 5.
  limits.maxObjects = 5;
  EXPECT_FALSE(NrbfReader::Read(nested(8), &error, limits));
  EXPECT_NE(error.find("more than 5 objects"), std::string::npos) << error;
}

TEST(NrbfReader, EveryPrefixOfARecordingIsRefusedAsTruncated) {
  const Bytes full = ReadRecordingFixture("two_by_three.bytes");
  // Without this check a missing fixture would leave the loop with no rounds, and the test would
  // pass having tried nothing.
  ASSERT_FALSE(full.empty());
  // Length 0 is left out because an empty stream has its own message, and the full length because
  // it is valid. The longest prefix lacks just the last byte and must still be called truncated.
  for (std::size_t length = 1; length < full.size(); ++length) {
    std::string error;
    ASSERT_FALSE(NrbfReader::Read(std::span(full).first(length), &error)) << length;
    EXPECT_NE(error.find("truncated"), std::string::npos) << length << ": " << error;
  }
}

}  // namespace
}  // namespace engine
