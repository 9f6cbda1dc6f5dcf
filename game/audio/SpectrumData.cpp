/*
 * Converts a spectrum recording to and from a .NET binary stream. Reading parses the bytes into a
 * document, then RecordingDecoder follows object ids from the root to the list, its item array and
 * each frame, stopping at the first failure. Writing emits the same chain of objects with fixed
 * ids, which must agree with the references written before them. The vector's capacity stands for
 * the list's capacity in both directions, so loading and copying have to preserve it. The file
 * functions add disk access around these two conversions.
 */
#include "game/audio/SpectrumData.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/io/Files.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

namespace pivot {
namespace {

using engine::NrbfArray;
using engine::NrbfBinaryType;
using engine::NrbfClass;
using engine::NrbfDocument;
using engine::NrbfMember;
using engine::NrbfMemberType;
using engine::NrbfPrimitiveType;
using engine::NrbfValue;

// Object and library ids as the .NET serialiser hands them out for a recording: the root first,
// its library next, then each object in the order it is first referred to.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kItemsId = 4;
// Frame i gets id 5 + i, so the frames take every id from here up; another object would need an id
// below this one.
constexpr std::int32_t kFirstFrameId = 5;

constexpr const char* kItemsTypeName = "System.Single[][]";
// Any version of the platform library: what matters is a generic list of Single arrays.
constexpr std::string_view kListTypePrefix = "System.Collections.Generic.List`1[[System.Single[], ";

// A recording's list holds at most this many slots (about two hours of frames); a longer one in
// a file is refused rather than reserved, so a few bytes cannot make us allocate gigabytes.
constexpr std::int32_t kMaxCapacity = 1 << 18;

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Reading fails with the first problem found; the prefix tells a caller which kind it is.
struct Failure {
  std::string message;
};
Failure FormatError(std::string what) { return {"format error: " + std::move(what)}; }
Failure TypeError(std::string what) { return {"type error: " + std::move(what)}; }

// Walks a parsed document in two steps: FindFrameList checks the types down to the list,
// ReadFrames copies the frames out. It keeps only a reference to the document, which must outlive
// it.
class RecordingDecoder {
 public:
  explicit RecordingDecoder(const NrbfDocument& document) : document_(document) {}

  // The recording, or the failure in *failure.
  std::optional<SpectrumData> Decode(Failure* failure) {
    const NrbfClass* list = FindFrameList(failure);
    if (!list) return std::nullopt;
    return ReadFrames(*list, failure);
  }

 private:
  const NrbfClass* FindFrameList(Failure* failure) const {
    const NrbfClass* root = document_.RootClass();
    if (!root) return Fail(failure, TypeError("the root object is an array, not a SpectrumData"));
    if (root->isSystemClass || root->name != SpectrumData::CLASS_NAME) {
      return Fail(failure, TypeError("the stream holds an object of class '" + root->name + "', not '" +
                                     SpectrumData::CLASS_NAME + "'"));
    }
    const std::optional<std::size_t> member = root->MemberIndex("data");
    if (!member) return Fail(failure, TypeError("this SpectrumData has no member 'data'"));
    const NrbfMemberType& type = root->memberTypes[*member];
    // This checks the type the root declares for the member; the object it really refers to is
    // checked again below, since a stream can declare one type and point at another.
    if (type.binaryType != NrbfBinaryType::SystemClass || !StartsWith(type.className, kListTypePrefix)) {
      return Fail(failure, TypeError("member 'data' is not a list of Single arrays ('" + type.className + "')"));
    }
    const NrbfValue& value = root->values[*member];
    if (value.IsNull()) return Fail(failure, FormatError("member 'data' is null: the recording has no frame list"));
    const NrbfClass* list = document_.FindClass(value.referenceId);
    // The id comes from the stream and may match no class at all, which is reported the same way
    // as a class of the wrong type.
    if (!list || !StartsWith(list->name, kListTypePrefix)) {
      return Fail(failure, TypeError("member 'data' does not refer to a list of Single arrays"));
    }
    return list;
  }

  std::optional<SpectrumData> ReadFrames(const NrbfClass& list, Failure* failure) const {
    const std::optional<std::size_t> itemsMember = list.MemberIndex("_items");
    const std::optional<std::size_t> sizeMember = list.MemberIndex("_size");
    if (!itemsMember || !sizeMember) return Fail(failure, FormatError("the frame list lacks '_items' or '_size'"));
    const std::optional<std::int32_t> size = list.values[*sizeMember].AsInt32();
    if (!size) return Fail(failure, FormatError("the frame list's '_size' is not a 32-bit integer"));
    const NrbfValue& itemsValue = list.values[*itemsMember];
    const NrbfArray* items = itemsValue.IsReference() ? document_.FindArray(itemsValue.referenceId) : nullptr;
    if (!items || items->IsPrimitiveArray()) {
      return Fail(failure, FormatError("the frame list's '_items' is not an array of frames"));
    }
    // Only the first `_size` slots hold frames and the rest are spare room: with `_size` 3 and a
    // length of 4, slots 0 to 2 are read and slot 3 is ignored. This check also keeps every index
    // in the loop below inside the array.
    if (*size < 0 || *size > items->length) {
      return Fail(failure, FormatError("the frame list claims " + std::to_string(*size) + " frames but has room for " +
                                       std::to_string(items->length)));
    }
    // Has to come before the reserve below, which takes its size from the stream.
    if (items->length > kMaxCapacity) {
      return Fail(failure, FormatError("the frame list has room for " + std::to_string(items->length) +
                                       " frames, more than the limit of " + std::to_string(kMaxCapacity)));
    }

    std::vector<std::vector<float>> frames;
    // Reserves for the slots, not just the frames, because WriteSpectrumData turns spare capacity
    // back into empty slots.
    frames.reserve(static_cast<std::size_t>(items->length));
    for (std::int32_t index = 0; index < *size; ++index) {
      std::optional<std::vector<float>> frame = ReadFrame(*items, index, failure);
      if (!frame) return std::nullopt;
      frames.push_back(std::move(*frame));
    }
    // The constructor reserves 1000 slots, but the move below replaces that storage with the
    // vector sized from the file.
    SpectrumData recording;
    recording.data = std::move(frames);  // keeps the file's capacity
    return recording;
  }

  std::optional<std::vector<float>> ReadFrame(const NrbfArray& items, std::int32_t index, Failure* failure) const {
    const NrbfValue element = items.Element(index);
    // Null is normal in the spare slots, but not here: ReadFrames asks only for slots below
    // `_size`.
    if (element.IsNull()) return Fail(failure, FormatError("frame " + std::to_string(index) + " is null"));
    const NrbfArray* frame = document_.FindArray(element.referenceId);
    // A reference that finds no array and an array of another element type both end as no values,
    // so one message covers both.
    std::optional<std::vector<float>> values = frame ? frame->Singles() : std::nullopt;
    if (!values) return Fail(failure, TypeError("frame " + std::to_string(index) + " is not an array of Single"));
    return values;
  }

  // An empty result of whichever kind the caller returns.
  struct Failed {
    template <class T>
    operator T*() const {
      return nullptr;
    }
    template <class T>
    operator std::optional<T>() const {
      return std::nullopt;
    }
  };

  // Stores the reason and returns a value that converts to the caller's own result type: nullptr
  // in FindFrameList, nullopt in ReadFrames and ReadFrame. That lets each check be a single return
  // statement. `failure` must not be null.
  static Failed Fail(Failure* failure, Failure what) {
    *failure = std::move(what);
    return {};
  }

  const NrbfDocument& document_;
};

const std::array<NrbfMember, 1>& RootMembers() {
  static const std::array<NrbfMember, 1> members = {
      NrbfMember{"data", NrbfMemberType::SystemClass(SpectrumData::LIST_TYPE_NAME)}};
  return members;
}

// The order here is the order in which WriteSpectrumData must write the values: the reference to
// the items, then the two integers.
const std::array<NrbfMember, 3>& ListMembers() {
  static const std::array<NrbfMember, 3> members = {
      NrbfMember{"_items", NrbfMemberType::SystemClass(kItemsTypeName)},
      NrbfMember{"_size", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)},
      NrbfMember{"_version", NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)}};
  return members;
}

// A size to reserve, not a limit: 5 bytes for each slot (a reference is a tag byte and a four-byte
// id), and for each frame 10 bytes of record header plus 4 per value. Two frames of 8 values with
// a capacity of 1000 give 1024 + 5000 + 2 * 42 = 6108.
std::size_t EstimatedSize(const SpectrumData& recording) {
  std::size_t size = 1024 + recording.data.capacity() * 5;
  for (const std::vector<float>& frame : recording.data) size += 10 + frame.size() * 4;
  return size;
}

}  // namespace

SpectrumData::SpectrumData() { data.reserve(INITIAL_CAPACITY); }

// Copying a vector need not copy its spare capacity, so the room is reserved first and the
// assignment then fills it without giving it up.
SpectrumData::SpectrumData(const SpectrumData& other) {
  data.reserve(other.data.capacity());
  data = other.data;
}

SpectrumData& SpectrumData::operator=(const SpectrumData& other) {
  if (this != &other) {
    data.reserve(other.data.capacity());
    data = other.data;
  }
  return *this;
}

std::optional<SpectrumData> ReadSpectrumData(std::span<const std::uint8_t> bytes, std::string* error) {
  engine::NrbfReadLimits limits;
  // The parser gets the same cap because the check in ReadFrames runs only after the whole
  // document has been parsed.
  limits.maxReferenceArrayLength = kMaxCapacity;
  limits.maxObjects = kMaxCapacity + 8;  // the frames, the list, its array and the root
  std::string why;
  const std::optional<NrbfDocument> document = engine::NrbfReader::Read(bytes, &why, limits);
  // Parser failures get their prefix here; the decoder's messages already carry one.
  if (!document) {
    if (error) *error = "format error: " + why;
    return std::nullopt;
  }
  Failure failure;
  std::optional<SpectrumData> recording = RecordingDecoder(*document).Decode(&failure);
  if (!recording && error) *error = std::move(failure.message);
  return recording;
}

std::vector<std::uint8_t> WriteSpectrumData(const SpectrumData& recording) {
  const auto frameCount = static_cast<std::int32_t>(recording.data.size());
  // Spare room reaches the file too: 3 frames in a vector with a capacity of 1000 are written as 3
  // references and 997 nulls.
  const auto capacity = static_cast<std::int32_t>(recording.data.capacity());

  engine::NrbfWriter out;
  out.Reserve(EstimatedSize(recording));
  out.WriteHeader(kRootId);
  out.WriteLibrary(kLibraryId, SpectrumData::LIBRARY_NAME);
  out.WriteClassWithMembersAndTypes(kRootId, SpectrumData::CLASS_NAME, RootMembers(), kLibraryId);
  // Member values carry no names in the stream, so they must directly follow their class record in
  // the order its members were declared.
  out.WriteMemberReference(kListId);

  out.WriteSystemClassWithMembersAndTypes(kListId, SpectrumData::LIST_TYPE_NAME, ListMembers());
  out.WriteMemberReference(kItemsId);
  out.WriteInt32Value(frameCount);
  out.WriteInt32Value(frameCount);  // _version: one change per frame added

  out.WriteBinaryArray(kItemsId, engine::NrbfBinaryArrayType::Jagged, capacity,
                       NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::Single));
  for (std::int32_t i = 0; i < frameCount; ++i) out.WriteMemberReference(kFirstFrameId + i);
  // The platform serialiser writes each unused slot as a null record of its own.
  for (std::int32_t i = frameCount; i < capacity; ++i) out.WriteObjectNull();

  // Frames follow in the order of their references, so slot i and the array with id 5 + i stay
  // paired.
  for (std::int32_t i = 0; i < frameCount; ++i) {
    out.WriteArraySinglePrimitive(kFirstFrameId + i, recording.data[static_cast<std::size_t>(i)]);
  }
  out.WriteMessageEnd();
  return out.TakeBytes();
}

bool SaveSpectrumDataFile(const SpectrumData& recording, const std::filesystem::path& file, std::string* error) {
  return engine::Files::WriteAllBytes(file, WriteSpectrumData(recording), error);
}

std::optional<SpectrumData> LoadSpectrumDataFile(const std::filesystem::path& file, std::string* error) {
  std::string why;
  const std::optional<std::vector<std::uint8_t>> bytes = engine::Files::ReadAllBytes(file, &why);
  if (!bytes) {
    if (error) *error = why;
    return std::nullopt;
  }
  std::optional<SpectrumData> recording = ReadSpectrumData(*bytes, &why);
  // ReadSpectrumData sees only bytes, so the path is added here; a failure to read the file is
  // passed on as it came.
  if (!recording && error) *error = file.string() + ": " + why;
  return recording;
}

}  // namespace pivot
