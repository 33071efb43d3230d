/*
 * Checks a serialisation stream in one pass and builds the root object from what it met.
 * ReadNrbfRoot makes a Reader, whose Read takes the header and then loops: while a frame is open
 * StepFrame reads one member or element, otherwise Record reads a top-level record. Record hands
 * classes and arrays to ClassRecord and ArrayRecord, which push a frame for contents made of
 * further values, so a nested object is finished before its owner goes on. These methods share the
 * read position, the id table and the class descriptions. References are collected on the way and
 * resolved after the end record; Root then assembles the result.
 */
#include "formats/nrbf_reader.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "formats/format.h"

namespace game {

namespace {

// Thrown inside the reader only; ReadNrbfRoot turns it into the result's error.
struct Damaged {
    std::string what;
};

constexpr uint32_t Bit(NrbfRecord r) {
    return 1u << static_cast<uint32_t>(r);
}

// Which records may stand at a place in the stream. A BinaryLibrary record may come before
// any of them.
constexpr uint32_t kClassRecords =
    Bit(NrbfRecord::ClassWithId) | Bit(NrbfRecord::SystemClassWithMembers) |
    Bit(NrbfRecord::ClassWithMembers) | Bit(NrbfRecord::SystemClassWithMembersAndTypes) |
    Bit(NrbfRecord::ClassWithMembersAndTypes);
constexpr uint32_t kArrayRecords =
    Bit(NrbfRecord::BinaryArray) | Bit(NrbfRecord::ArraySinglePrimitive) |
    Bit(NrbfRecord::ArraySingleObject) | Bit(NrbfRecord::ArraySingleString);
constexpr uint32_t kNullOrReference =
    Bit(NrbfRecord::ObjectNull) | Bit(NrbfRecord::MemberReference);
// Nulls, references and boxed values are left out, so between objects only whole objects, strings,
// arrays or the end are accepted. MessageEnd is in this mask alone, which is why a stream cannot
// end while a frame is open.
constexpr uint32_t kTopLevel = kClassRecords | kArrayRecords | Bit(NrbfRecord::BinaryObjectString) |
                               Bit(NrbfRecord::MessageEnd);
constexpr uint32_t kStringValue = Bit(NrbfRecord::BinaryObjectString) | kNullOrReference;
constexpr uint32_t kObjectValue = kClassRecords | kArrayRecords |
                                  Bit(NrbfRecord::BinaryObjectString) |
                                  Bit(NrbfRecord::MemberPrimitiveTyped) | kNullOrReference;
constexpr uint32_t kClassValue = kClassRecords | kNullOrReference;
constexpr uint32_t kObjectArrayValue =
    Bit(NrbfRecord::BinaryArray) | Bit(NrbfRecord::ArraySingleObject) | kNullOrReference;
constexpr uint32_t kStringArrayValue =
    Bit(NrbfRecord::BinaryArray) | Bit(NrbfRecord::ArraySingleString) | kNullOrReference;
constexpr uint32_t kPrimitiveArrayValue =
    Bit(NrbfRecord::BinaryArray) | Bit(NrbfRecord::ArraySinglePrimitive) | kNullOrReference;
// Runs of nulls stand only among array elements.
constexpr uint32_t kNullRuns =
    Bit(NrbfRecord::ObjectNullMultiple256) | Bit(NrbfRecord::ObjectNullMultiple);

constexpr int kMaxArrayRank = 32;

bool IsValuePrimitive(uint8_t p) {
    // 4 is unused; Null and String are not values of a member or an array.
    return p >= 1 && p <= 16 && p != 4;
}

// The fewest bytes one value of the type takes.
size_t MinPrimitiveSize(NrbfPrimitive p) {
    // No case gives 0, because PrimitiveElements divides by the result.
    switch (p) {
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16:
            return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return 4;
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::Double:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return 8;
        default:
            return 1;  // Boolean, Byte, SByte, one UTF-8 byte of a Char, a Decimal's prefix
    }
}

struct MemberType {
    NrbfBinaryType type = NrbfBinaryType::Object;
    NrbfPrimitive primitive = NrbfPrimitive::Int32;  // Primitive and PrimitiveArray only
};

// What a class record declares about its members; the two vectors run in parallel, so index i
// names and types the same member. Objects written as ClassWithId share the entry of the object
// they refer to.
struct ClassMeta {
    std::string name;
    int libraryIndex = -1;  // -1: a class of the runtime
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
};

// Libraries, objects, strings and arrays draw their ids from one table, so the kind is needed to
// tell whether an id fits where it is used.
enum class IdKind { Library, ClassObject, String, Array };

struct IdEntry {
    IdKind kind;
    size_t index;  // library: into libraries; class object: into metas
};

// One object or array whose members or elements are still being read.
struct Frame {
    bool isClass = true;
    size_t meta = 0;
    size_t next = 0;
    bool keep = false;  // the root: its primitive members are kept
    uint64_t remaining = 0;
    uint32_t elementRecords = 0;
};

// Holds the state of one pass over one stream; nothing resets it, so a Reader serves a single Read
// call. Both the bytes and the callback are borrowed and must outlive it.
class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, const NrbfUntypedMembers& untypedMembers)
        : bytes_(bytes), untypedMembers_(untypedMembers) {}

    NrbfObject Read();

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw Damaged{"at byte " + std::to_string(pos_) + ": " + what};
    }
    // Cannot wrap round, because pos_ never passes the end: every advance follows a check of the
    // bytes left.
    size_t Remaining() const { return bytes_.size() - pos_; }
    void Need(size_t n, const char* what) const {
        if (n > Remaining())
            throw Damaged{"the data ends early (at byte " + std::to_string(pos_) + ", in " + what +
                          ")"};
    }
    uint8_t U8(const char* what) {
        Need(1, what);
        return bytes_[pos_++];
    }
    // Puts the first byte lowest, whatever the byte order of the machine: 2A 01 gives 0x012A, or
    // 298. n may be at most 8, the width of the result.
    uint64_t UnsignedLE(size_t n, const char* what) {
        Need(n, what);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    int32_t I32(const char* what) {
        return static_cast<int32_t>(static_cast<uint32_t>(UnsignedLE(4, what)));
    }
    std::string_view LengthPrefixedString(const char* what);
    uint64_t Primitive(NrbfPrimitive type, const char* what);
    uint64_t Char(const char* what);
    MemberType TypeInfo(NrbfBinaryType type, const char* what);
    NrbfBinaryType BinaryType(const char* what);
    NrbfPrimitive PrimitiveType(const char* what);

    void AddId(int32_t id, IdKind kind, size_t index);
    void ReadHeader();
    // Reads the record standing at a place that admits `allowed`; returns its type and,
    // for a run of nulls, its length in *nulls, for a boxed primitive its type and value.
    struct RecordValue {
        uint64_t nulls = 0;
        NrbfPrimitive boxedType = NrbfPrimitive::Null;
        uint64_t boxedBits = 0;
    };
    NrbfRecord Record(uint32_t allowed, RecordValue* value);
    void Library();
    void ClassRecord(NrbfRecord kind);
    void ArrayRecord(NrbfRecord kind);
    void PrimitiveElements(uint64_t count, NrbfPrimitive type);
    void PushElements(uint64_t count, uint32_t records);
    void StepFrame();
    NrbfObject Root() const;
    static uint32_t RecordsFor(NrbfBinaryType type);

    std::span<const uint8_t> bytes_;
    const NrbfUntypedMembers& untypedMembers_;
    size_t pos_ = 0;
    int32_t rootId_ = 0;
    std::vector<std::string> libraries_;
    // Only grows, so the indexes kept in ids_, the frames and rootMeta_ stay right, while
    // references into it may not survive a push.
    std::vector<ClassMeta> metas_;
    std::unordered_map<int32_t, IdEntry> ids_;
    std::vector<std::pair<int32_t, size_t>> references_;         // id, where it was read
    std::vector<std::pair<int32_t, size_t>> libraryReferences_;  // from member types
    std::vector<Frame> frames_;
    bool rootFound_ = false;
    size_t rootMeta_ = 0;
    struct KeptValue {
        size_t member;
        NrbfPrimitive type;
        uint64_t bits;
    };
    std::vector<KeptValue> rootValues_;
};

std::string_view Reader::LengthPrefixedString(const char* what) {
    // Seven bits a byte, lowest first, at most five bytes; a length fits in 31 bits.
    uint32_t length = 0;
    // Example: AC 02 gives 0x2C plus 2 shifted by 7, so 44 + 256 = 300. The fifth byte may add
    // only three bits to the 28 already read, and its high bit is refused too, so the loop ends
    // there at the latest.
    for (int i = 0;; ++i) {
        uint8_t b = U8(what);
        if (i == 4 && (b & 0xF8) != 0)
            Fail(std::string("the length of the ") + what + " is out of range");
        length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            // A last byte of 0 adds nothing: 85 00 would mean 5, which the single byte 05 already
            // says.
            if (i > 0 && b == 0)
                Fail(std::string("the length of the ") + what + " is not in its shortest form");
            break;
        }
    }
    if (length > Remaining())
        Fail(std::string("the ") + what + " declares " + std::to_string(length) +
             " bytes but only " + std::to_string(Remaining()) + " remain");
    // Points into the input without copying; callers that keep the text copy it into a string.
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    if (!platform::IsValidUtf8(text))
        Fail(std::string("the ") + what + " is not valid UTF-8");
    pos_ += length;
    return text;
}

uint64_t Reader::Char(const char* what) {
    const size_t start = pos_;
    uint8_t lead = U8(what);
    // The lead byte tells how many bytes follow: none below 80, one for 110xxxxx, two for
    // 1110xxxx. Everything else counts as three, stray continuation bytes included, and is left
    // for the UTF-8 check to reject if it is wrong.
    size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
    Need(extra, what);
    std::string_view seq(reinterpret_cast<const char*>(bytes_.data() + start), extra + 1);
    if (!platform::IsValidUtf8(seq)) {
        pos_ = start;
        Fail(std::string("the ") + what + " is not a valid UTF-8 character");
    }
    pos_ += extra;
    // The shifted mask trims the length marks off the lead byte: for E2 82 AC, extra is 2 and the
    // mask 0F, so cp runs 2, 0x82, 0x20AC.
    uint64_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (size_t i = 1; i <= extra; ++i)
        cp = (cp << 6) | (bytes_[start + i] & 0x3F);
    return cp;
}

// Consumes one bare value and returns it in 64 bits; the type picks both the width and whether the
// sign is carried up. Array elements and members outside the root go through here too, just to be
// checked and passed over.
uint64_t Reader::Primitive(NrbfPrimitive type, const char* what) {
    switch (type) {
        case NrbfPrimitive::Boolean: {
            uint8_t b = U8(what);
            if (b > 1)
                Fail(std::string("the ") + what + " is a Boolean of value " + std::to_string(b));
            return b;
        }
        case NrbfPrimitive::Byte:
            return U8(what);
        case NrbfPrimitive::SByte:
            // The step through int8_t carries the sign: FF becomes -1 and so 64 set bits, where
            // Byte would give 255.
            return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(U8(what))));
        case NrbfPrimitive::Char:
            return Char(what);
        case NrbfPrimitive::Decimal:
            LengthPrefixedString(what);
            return 0;
        case NrbfPrimitive::Int16:
            return static_cast<uint64_t>(
                static_cast<int64_t>(static_cast<int16_t>(UnsignedLE(2, what))));
        case NrbfPrimitive::UInt16:
            return UnsignedLE(2, what);
        case NrbfPrimitive::Int32:
            return static_cast<uint64_t>(
                static_cast<int64_t>(static_cast<int32_t>(UnsignedLE(4, what))));
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single:
            return UnsignedLE(4, what);
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::Double:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime:
            return UnsignedLE(8, what);
        // Reached when the caller's callback answers with a type that has no bare value, such as
        // Null; types read from the stream have already passed PrimitiveType.
        default:
            Fail("primitive type " + std::to_string(static_cast<int>(type)) +
                 " cannot hold a value");
    }
}

NrbfPrimitive Reader::PrimitiveType(const char* what) {
    uint8_t p = U8(what);
    if (!IsValuePrimitive(p)) {
        // Steps back so that the error names the bad byte and not the one after it.
        --pos_;
        Fail("unknown or unusable primitive type " + std::to_string(p));
    }
    return static_cast<NrbfPrimitive>(p);
}

NrbfBinaryType Reader::BinaryType(const char* what) {
    uint8_t t = U8(what);
    if (t > static_cast<uint8_t>(NrbfBinaryType::PrimitiveArray)) {
        --pos_;
        Fail("unknown member type " + std::to_string(t));
    }
    return static_cast<NrbfBinaryType>(t);
}

// Reads what follows a type byte for the types that need more: a primitive type, a class name, or
// a class name and a library id. The names are checked and dropped, since RecordsFor goes by the
// binary type alone.
MemberType Reader::TypeInfo(NrbfBinaryType type, const char* what) {
    MemberType m{type, NrbfPrimitive::Int32};
    switch (type) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            m.primitive = PrimitiveType(what);
            break;
        case NrbfBinaryType::SystemClass:
            LengthPrefixedString("class name of a member type");
            break;
        case NrbfBinaryType::Class:
            LengthPrefixedString("class name of a member type");
            // Only noted here, because the library record may come later in the stream; Read looks
            // the ids up at the end.
            libraryReferences_.emplace_back(I32("library id of a member type"), pos_);
            break;
        default:
            break;
    }
    return m;
}

// Turns a declared type into the set of records its value may be. Primitive does not get here, as
// both callers read those values bare.
uint32_t Reader::RecordsFor(NrbfBinaryType type) {
    switch (type) {
        case NrbfBinaryType::String:
            return kStringValue;
        case NrbfBinaryType::SystemClass:
        case NrbfBinaryType::Class:
            return kClassValue;
        case NrbfBinaryType::ObjectArray:
            return kObjectArrayValue;
        case NrbfBinaryType::StringArray:
            return kStringArrayValue;
        case NrbfBinaryType::PrimitiveArray:
            return kPrimitiveArrayValue;
        default:
            return kObjectValue;
    }
}

// Claims an id for one thing in the whole stream, so a library and an object cannot share a number
// either. Negative ids pass here; Library demands a positive one itself.
void Reader::AddId(int32_t id, IdKind kind, size_t index) {
    if (id == 0)
        Fail("an object id is 0");
    if (!ids_.emplace(id, IdEntry{kind, index}).second)
        Fail("object id " + std::to_string(id) + " is used twice");
}

// The first byte is looked at before anything is consumed, so input of another format gets a plain
// message without a byte position. Only the root id is kept for later.
void Reader::ReadHeader() {
    if (bytes_.empty())
        throw Damaged{"the file is empty"};
    if (bytes_[0] != static_cast<uint8_t>(NrbfRecord::SerializedStreamHeader))
        throw Damaged{"it does not start with a serialization header"};
    ++pos_;
    rootId_ = I32("header");
    I32("header");  // the header id, unused
    int32_t major = I32("header");
    int32_t minor = I32("header");
    if (major != 1 || minor != 0)
        Fail("format version " + std::to_string(major) + "." + std::to_string(minor) +
             " is not 1.0");
    if (rootId_ == 0)
        Fail("the root id is 0");
}

void Reader::Library() {
    int32_t id = I32("library record");
    if (id <= 0)
        Fail("library id " + std::to_string(id) + " is not positive");
    std::string_view name = LengthPrefixedString("library name");
    AddId(id, IdKind::Library, libraries_.size());
    libraries_.emplace_back(name);
}

// Reads the class part of an object and, if it has members, leaves a frame for StepFrame to read
// their values, which follow directly. ClassWithId borrows the description of an earlier object;
// the other four kinds carry their own.
void Reader::ClassRecord(NrbfRecord kind) {
    ClassMeta meta;
    int32_t objectId = I32("class record");
    size_t metaIndex;
    if (kind == NrbfRecord::ClassWithId) {
        int32_t metadataId = I32("class record");
        // The object's own id is not in the table yet, so a record that names itself is refused as
        // well. An earlier ClassWithId object will do, since it maps to the same description.
        auto it = ids_.find(metadataId);
        if (it == ids_.end() || it->second.kind != IdKind::ClassObject)
            Fail("the class record refers to class " + std::to_string(metadataId) +
                 ", which comes nowhere before it");
        metaIndex = it->second.index;
    } else {
        std::string_view name = LengthPrefixedString("class name");
        if (name.empty())
            Fail("a class has no name");
        meta.name = name;
        int32_t count = I32("member count");
        if (count < 0)
            Fail("the member count " + std::to_string(count) + " is negative");
        // Every member takes at least one byte for its name.
        if (static_cast<size_t>(count) > Remaining())
            Fail("the class declares " + std::to_string(count) + " members but only " +
                 std::to_string(Remaining()) + " bytes remain");
        const auto n = static_cast<size_t>(count);
        meta.memberNames.reserve(n);
        for (size_t i = 0; i < n; ++i)
            meta.memberNames.emplace_back(LengthPrefixedString("member name"));
        // Sorting brings equal names together: b, a, b becomes a, b, b, where neighbours can be
        // compared. The views point into meta.memberNames, which must not change while they are in
        // use.
        std::vector<std::string_view> sorted(meta.memberNames.begin(), meta.memberNames.end());
        std::sort(sorted.begin(), sorted.end());
        if (auto dup = std::adjacent_find(sorted.begin(), sorted.end()); dup != sorted.end())
            Fail("the class has two members named \"" + std::string(*dup) + "\"");

        const bool typed = kind == NrbfRecord::ClassWithMembersAndTypes ||
                           kind == NrbfRecord::SystemClassWithMembersAndTypes;
        if (typed) {
            Need(n, "member types");
            std::vector<NrbfBinaryType> types;
            types.reserve(n);
            // All type bytes stand first and their extra details follow in the same order, hence
            // two loops.
            for (size_t i = 0; i < n; ++i)
                types.push_back(BinaryType("member types"));
            meta.memberTypes.reserve(n);
            for (NrbfBinaryType t : types)
                meta.memberTypes.push_back(TypeInfo(t, "member type"));
        } else {
            // Without types every member value is a record of its own, but for the primitive
            // members of a class the caller knows, which stand as bare values.
            meta.memberTypes.assign(n, MemberType{NrbfBinaryType::Object});
            if (untypedMembers_) {
                for (size_t i = 0; i < n; ++i) {
                    if (auto p = untypedMembers_(meta.name, meta.memberNames[i]))
                        meta.memberTypes[i] = MemberType{NrbfBinaryType::Primitive, *p};
                }
            }
        }
        if (kind == NrbfRecord::ClassWithMembersAndTypes || kind == NrbfRecord::ClassWithMembers) {
            // This library must already have been read, unlike those in member types, which are
            // looked up at the end.
            int32_t libraryId = I32("library id");
            auto it = ids_.find(libraryId);
            if (it == ids_.end() || it->second.kind != IdKind::Library)
                Fail("the class refers to library " + std::to_string(libraryId) +
                     ", which comes nowhere before it");
            meta.libraryIndex = static_cast<int>(it->second.index);
        }
        metaIndex = metas_.size();
        metas_.push_back(std::move(meta));
    }
    AddId(objectId, IdKind::ClassObject, metaIndex);
    const bool isRoot = objectId == rootId_;
    if (isRoot) {
        rootFound_ = true;
        rootMeta_ = metaIndex;
    }
    // An object without members has no values to follow and needs no frame.
    if (!metas_[metaIndex].memberTypes.empty()) {
        Frame f;
        f.isClass = true;
        f.meta = metaIndex;
        f.keep = isRoot;
        frames_.push_back(f);
    }
}

// Reads bare elements on the spot, without a frame, since they cannot nest. The count is held
// against the smallest possible size first: with 10 bytes left, 10 / 4 allows 2 Int32 values, and
// 3 are refused before the loop starts.
void Reader::PrimitiveElements(uint64_t count, NrbfPrimitive type) {
    if (count > Remaining() / MinPrimitiveSize(type))
        Fail("the array declares " + std::to_string(count) + " elements but only " +
             std::to_string(Remaining()) + " bytes remain");
    for (uint64_t i = 0; i < count; ++i)
        Primitive(type, "array element");
}

// Elements that are records wait for StepFrame. The count is not compared with the bytes left,
// because a run of nulls covers many elements in a few bytes; nothing is allocated from it.
void Reader::PushElements(uint64_t count, uint32_t records) {
    if (count == 0)
        return;
    Frame f;
    f.isClass = false;
    f.remaining = count;
    f.elementRecords = records | kNullRuns;
    frames_.push_back(f);
}

void Reader::ArrayRecord(NrbfRecord kind) {
    int32_t objectId = I32("array record");
    if (kind == NrbfRecord::BinaryArray) {
        uint8_t shape = U8("array record");
        if (shape > 5)
            Fail("unknown array shape " + std::to_string(shape));
        int32_t rank = I32("array rank");
        if (rank < 1 || rank > kMaxArrayRank)
            Fail("array rank " + std::to_string(rank) + " is out of range");
        uint64_t count = 1;
        for (int32_t i = 0; i < rank; ++i) {
            int32_t length = I32("array lengths");
            if (length < 0)
                Fail("an array length is negative");
            // Both factors are below 2^31, so the product fits in 64 bits before it is checked.
            // Lengths 3 and 4 give 12, and a length of 0 makes the whole array empty.
            count *= static_cast<uint64_t>(length);
            if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                Fail("the array has too many elements");
        }
        // Shapes 3 to 5 carry a lower bound for each dimension; these are read past, as walking
        // the elements does not need them.
        const bool offsets = shape >= 3;
        if (offsets) {
            for (int32_t i = 0; i < rank; ++i)
                I32("array lower bounds");
        }
        MemberType element = TypeInfo(BinaryType("array element type"), "array element type");
        // The array enters the table before its elements are read, so an element that reuses its
        // id is refused as a duplicate.
        AddId(objectId, IdKind::Array, 0);
        if (element.type == NrbfBinaryType::Primitive) {
            PrimitiveElements(count, element.primitive);
        } else {
            PushElements(count, RecordsFor(element.type));
        }
        return;
    }
    int32_t length = I32("array length");
    if (length < 0)
        Fail("the array length " + std::to_string(length) + " is negative");
    const auto count = static_cast<uint64_t>(length);
    if (kind == NrbfRecord::ArraySinglePrimitive) {
        NrbfPrimitive type = PrimitiveType("array element type");
        AddId(objectId, IdKind::Array, 0);
        PrimitiveElements(count, type);
        return;
    }
    AddId(objectId, IdKind::Array, 0);
    PushElements(count, kind == NrbfRecord::ArraySingleString ? kStringValue : kObjectValue);
}

// Passes over library records, then takes exactly one other record. For an object with members, or
// a non-empty array of records, it returns with just the opening part read and a frame pushed for
// the rest.
NrbfRecord Reader::Record(uint32_t allowed, RecordValue* value) {
    *value = RecordValue{};
    uint64_t* nulls = &value->nulls;
    for (;;) {
        const size_t start = pos_;
        uint8_t type = U8("record type");
        // Libraries are taken before the mask is tested, so none of the masks has to list them.
        if (type == static_cast<uint8_t>(NrbfRecord::BinaryLibrary)) {
            Library();
            continue;
        }
        // This bound must stand ahead of the mask test, whose shift is defined only below 32.
        if (type > static_cast<uint8_t>(NrbfRecord::ArraySingleString)) {
            pos_ = start;
            Fail("unknown record type " + std::to_string(type));
        }
        if ((allowed & (1u << type)) == 0) {
            pos_ = start;
            Fail("record type " + std::to_string(type) + " cannot stand here");
        }
        const auto kind = static_cast<NrbfRecord>(type);
        switch (kind) {
            case NrbfRecord::ClassWithId:
            case NrbfRecord::SystemClassWithMembers:
            case NrbfRecord::ClassWithMembers:
            case NrbfRecord::SystemClassWithMembersAndTypes:
            case NrbfRecord::ClassWithMembersAndTypes:
                ClassRecord(kind);
                break;
            case NrbfRecord::BinaryObjectString: {
                int32_t id = I32("string record");
                LengthPrefixedString("string");
                AddId(id, IdKind::String, 0);
                break;
            }
            case NrbfRecord::BinaryArray:
            case NrbfRecord::ArraySinglePrimitive:
            case NrbfRecord::ArraySingleObject:
            case NrbfRecord::ArraySingleString:
                ArrayRecord(kind);
                break;
            case NrbfRecord::MemberPrimitiveTyped:
                value->boxedType = PrimitiveType("boxed value type");
                value->boxedBits = Primitive(value->boxedType, "boxed value");
                break;
            case NrbfRecord::MemberReference:
                // May name an object that comes later. The position kept is that of the record's
                // type byte.
                references_.emplace_back(I32("reference"), start);
                break;
            case NrbfRecord::ObjectNull:
                *nulls = 1;
                break;
            case NrbfRecord::ObjectNullMultiple256:
                *nulls = U8("run of nulls");
                // Each record in an array must account for at least one element.
                if (*nulls == 0)
                    Fail("an empty run of nulls");
                break;
            case NrbfRecord::ObjectNullMultiple: {
                int32_t n = I32("run of nulls");
                if (n <= 0)
                    Fail("a run of " + std::to_string(n) + " nulls");
                *nulls = static_cast<uint64_t>(n);
                break;
            }
            default:  // MessageEnd; a second header is never admitted
                break;
        }
        return kind;
    }
}

// Advances the innermost open object or array by one member or element, or pops it when nothing is
// left. With a frame for each level in place of recursion, deep nesting costs heap memory and not
// call stack.
void Reader::StepFrame() {
    // Works on a copy: reading a record may push frames and move the vector.
    Frame top = frames_.back();
    if (top.isClass) {
        const ClassMeta& meta = metas_[top.meta];
        if (top.next == meta.memberTypes.size()) {
            frames_.pop_back();
            return;
        }
        const size_t member = top.next;
        // Must be stored before Record runs, since afterwards the back of the stack may be the
        // frame of the member's own object.
        frames_.back().next = member + 1;
        // A copy, because a class record read below may grow metas_ and leave meta dangling.
        const MemberType type = meta.memberTypes[member];
        if (type.type == NrbfBinaryType::Primitive) {
            uint64_t bits = Primitive(type.primitive, "member value");
            if (top.keep)
                rootValues_.push_back({member, type.primitive, bits});
            return;
        }
        // A member typed as any object (or written without types) may hold a boxed value.
        RecordValue value;
        if (Record(RecordsFor(type.type), &value) == NrbfRecord::MemberPrimitiveTyped && top.keep)
            rootValues_.push_back({member, value.boxedType, value.boxedBits});
        return;
    }
    if (top.remaining == 0) {
        frames_.pop_back();
        return;
    }
    // The frame is found again by index after Record, which may push a frame on top but pops none.
    const size_t index = frames_.size() - 1;
    RecordValue value;
    NrbfRecord r = Record(top.elementRecords, &value);
    const uint64_t nulls = value.nulls;
    // Anything but a run counts as one element. With 5 remaining, a run of 3 leaves 2 and a run of
    // 6 is refused, so the subtraction below cannot wrap.
    uint64_t used = 1;
    if (r == NrbfRecord::ObjectNullMultiple || r == NrbfRecord::ObjectNullMultiple256) {
        if (nulls > top.remaining)
            Fail("a run of " + std::to_string(nulls) + " nulls overruns the array's " +
                 std::to_string(top.remaining) + " remaining elements");
        used = nulls;
    }
    frames_[index].remaining -= used;
}

// Runs once the whole stream has been accepted, when rootValues_ is complete. The two failures are
// told apart by whether the root id was given to something that is not a class object.
NrbfObject Reader::Root() const {
    if (!rootFound_) {
        auto it = ids_.find(rootId_);
        throw Damaged{it == ids_.end()
                          ? "the root object " + std::to_string(rootId_) + " is missing"
                          : "the root is not an object of a class"};
    }
    const ClassMeta& meta = metas_[rootMeta_];
    NrbfObject root;
    root.className = meta.name;
    if (meta.libraryIndex >= 0)
        root.libraryName = libraries_[static_cast<size_t>(meta.libraryIndex)];
    for (const KeptValue& v : rootValues_)
        root.primitives.push_back(NrbfPrimitiveValue{meta.memberNames[v.member], v.type, v.bits});
    return root;
}

NrbfObject Reader::Read() {
    if (bytes_.size() > kNrbfMaxBytes)
        throw Damaged{"it is larger than " + std::to_string(kNrbfMaxBytes) + " bytes"};
    ReadHeader();
    for (;;) {
        // Open frames come first, since the values of an object or array stand straight after its
        // opening record.
        if (!frames_.empty()) {
            StepFrame();
            continue;
        }
        RecordValue value;
        if (Record(kTopLevel, &value) == NrbfRecord::MessageEnd)
            break;
    }
    if (Remaining() != 0)
        Fail(std::to_string(Remaining()) + " bytes follow the end of the stream");
    for (const auto& [id, where] : references_) {
        auto it = ids_.find(id);
        if (it == ids_.end() || it->second.kind == IdKind::Library)
            throw Damaged{"at byte " + std::to_string(where) + ": a reference to object " +
                          std::to_string(id) + ", which the stream does not hold"};
    }
    for (const auto& [id, where] : libraryReferences_) {
        auto it = ids_.find(id);
        if (it == ids_.end() || it->second.kind != IdKind::Library)
            throw Damaged{"at byte " + std::to_string(where) +
                          ": a member type refers to library " + std::to_string(id) +
                          ", which the stream does not hold"};
    }
    return Root();
}

}  // namespace

// The bits hold the value sign-extended, so cutting them to 32 gives it back: -1 is stored as 64
// set bits and returns as -1. A member of another type counts as absent. ClassRecord refuses
// duplicate names, so in an object from the reader the first match is the only one.
std::optional<int32_t> NrbfObject::Int32Member(std::string_view name) const {
    for (const NrbfPrimitiveValue& v : primitives) {
        if (v.name == name && v.type == NrbfPrimitive::Int32)
            return static_cast<int32_t>(static_cast<uint32_t>(v.bits));
    }
    return std::nullopt;
}

// When Read throws, the assignment to root does not happen and it stays empty. Only Damaged
// becomes an error text; other exceptions, such as one from the callback, go through to the
// caller.
NrbfReadResult ReadNrbfRoot(std::span<const uint8_t> bytes,
                            const NrbfUntypedMembers& untypedMembers) {
    NrbfReadResult result;
    try {
        result.root = Reader(bytes, untypedMembers).Read();
    } catch (const Damaged& d) {
        result.error = d.what;
    }
    return result;
}

}  // namespace game
