/*
 * Builds a serialisation stream by appending records to one byte buffer in the order of the calls.
 * The record methods put down the record type and then its fields through Byte, Int32 and
 * LengthPrefixedString. The order is up to the caller: the header first, a library before the
 * class that names it, the member values right after the class record, and the end record last.
 * WriteNrbfInt32Object is such a sequence for an object with one member.
 */
#include "formats/nrbf_writer.h"

#include <bit>

namespace game {

void NrbfWriter::Byte(uint8_t value) {
    bytes_.push_back(value);
}

void NrbfWriter::Int32(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    // Lowest byte first on any machine: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void NrbfWriter::Int64(int64_t value) {
    auto u = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void NrbfWriter::Double(double value) {
    Int64(std::bit_cast<int64_t>(value));
}

void NrbfWriter::LengthPrefixedString(std::string_view text) {
    // Seven bits a byte, lowest first; the high bit says another byte follows.
    auto length = static_cast<uint32_t>(text.size());
    // The body runs at least once, so an empty text still gets its length byte 0; a length of 300
    // gives AC 02.
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length != 0)
            b |= 0x80;
        bytes_.push_back(b);
    } while (length != 0);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void NrbfWriter::Header(int32_t rootId, int32_t headerId, int32_t majorVersion,
                        int32_t minorVersion) {
    Byte(static_cast<uint8_t>(NrbfRecord::SerializedStreamHeader));
    Int32(rootId);
    Int32(headerId);
    Int32(majorVersion);
    Int32(minorVersion);
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
    Byte(static_cast<uint8_t>(NrbfRecord::BinaryLibrary));
    Int32(libraryId);
    LengthPrefixedString(name);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                          std::span<const NrbfMemberInfo> members,
                                          int32_t libraryId) {
    Byte(static_cast<uint8_t>(NrbfRecord::ClassWithMembersAndTypes));
    Int32(objectId);
    LengthPrefixedString(className);
    Int32(static_cast<int32_t>(members.size()));
    // Three passes, because all names come first, then all type bytes, then the extra details of
    // the types that have any; the reader takes them in the same order.
    for (const NrbfMemberInfo& m : members)
        LengthPrefixedString(m.name);
    for (const NrbfMemberInfo& m : members)
        Byte(static_cast<uint8_t>(m.type));
    for (const NrbfMemberInfo& m : members) {
        switch (m.type) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                Byte(static_cast<uint8_t>(m.primitive));
                break;
            case NrbfBinaryType::SystemClass:
                LengthPrefixedString(m.className);
                break;
            case NrbfBinaryType::Class:
                LengthPrefixedString(m.className);
                Int32(m.libraryId);
                break;
            default:
                break;
        }
    }
    Int32(libraryId);
}

void NrbfWriter::String(int32_t objectId, std::string_view value) {
    Byte(static_cast<uint8_t>(NrbfRecord::BinaryObjectString));
    Int32(objectId);
    LengthPrefixedString(value);
}

void NrbfWriter::MessageEnd() {
    Byte(static_cast<uint8_t>(NrbfRecord::MessageEnd));
}

std::vector<uint8_t> WriteNrbfInt32Object(std::string_view libraryName, std::string_view className,
                                          std::string_view memberName, int32_t value) {
    // The two ids must differ, as libraries and objects share one id space and the reader refuses
    // an id used twice.
    constexpr int32_t kObjectId = 1;
    constexpr int32_t kLibraryId = 2;
    NrbfWriter w;
    w.Header(kObjectId);
    w.Library(kLibraryId, libraryName);
    const NrbfMemberInfo member{memberName, NrbfBinaryType::Primitive, NrbfPrimitive::Int32};
    w.ClassWithMembersAndTypes(kObjectId, className, std::span(&member, 1), kLibraryId);
    // The bare value of the one member; the class record has declared it as Int32, so no record
    // type precedes it.
    w.Int32(value);
    w.MessageEnd();
    return w.Take();
}

}  // namespace game
