#pragma once
// Writes .NET binary serialisation streams (the MS-NRBF records) of the kind the level file
// holds. NrbfWriter appends single records; WriteNrbfInt32Object writes a whole stream of one
// object with one Int32 member.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace game {

// The record types of the stream, by their number in it.
enum class NrbfRecord : uint8_t {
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
};

// How a member's value is written: inline (Primitive) or as a record of its own.
enum class NrbfBinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class NrbfPrimitive : uint8_t {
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

// One member of a class record: its name and how its value is written. primitive is used by
// Primitive and PrimitiveArray members, className by SystemClass and Class members,
// libraryId by Class members.
struct NrbfMemberInfo {
    std::string_view name;
    NrbfBinaryType type = NrbfBinaryType::Primitive;
    NrbfPrimitive primitive = NrbfPrimitive::Int32;
    std::string_view className = {};
    int32_t libraryId = 0;
};

class NrbfWriter {
  public:
    void Header(int32_t rootId, int32_t headerId = -1, int32_t majorVersion = 1,
                int32_t minorVersion = 0);
    void Library(int32_t libraryId, std::string_view name);
    // The class record up to its member values, which follow with the calls below (inline
    // primitives) or as records of their own.
    void ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                  std::span<const NrbfMemberInfo> members, int32_t libraryId);
    void String(int32_t objectId, std::string_view value);
    void MessageEnd();

    void Byte(uint8_t value);
    void Int32(int32_t value);
    void Int64(int64_t value);
    void Double(double value);
    // The 7-bit length prefix followed by the bytes.
    void LengthPrefixedString(std::string_view text);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// A whole stream of one object: header (root 1), library 2, the class record of object 1
// with its one Int32 member and value, message end.
std::vector<uint8_t> WriteNrbfInt32Object(std::string_view libraryName, std::string_view className,
                                          std::string_view memberName, int32_t value);

}  // namespace game
