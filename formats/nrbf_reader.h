#pragma once
// Reads .NET binary serialisation streams (MS-NRBF) from files we did not write, so every
// length, id and record type is checked against the bytes actually there: the header must
// say version 1.0; each place admits only the records that may stand there; nesting is
// walked with an explicit stack; nothing is allocated from a declared count the remaining
// bytes cannot hold; length prefixes are at most five bytes and minimal; strings are strict
// UTF-8; object ids are unique and non-zero; every reference resolves; the stream ends with
// its end record and nothing after it.
//
// The result is the root object with its primitive members; other members (strings,
// objects, arrays) are checked and skipped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/nrbf_writer.h"

namespace game {

// Larger input is refused before it is looked at.
inline constexpr size_t kNrbfMaxBytes = 64 * 1024;

struct NrbfPrimitiveValue {
    std::string name;
    NrbfPrimitive type = NrbfPrimitive::Int32;
    // Integers sign- or zero-extended, floating point and the 8-byte types as their raw bits,
    // Boolean 0 or 1, Char its code point; Decimal members keep 0 (their text is checked only).
    uint64_t bits = 0;
};

struct NrbfObject {
    std::string className;
    // The library the class comes from; empty for a class of the runtime itself.
    std::string libraryName;
    // Primitive members, and members typed as any object that hold a boxed primitive, in
    // the order of the class record.
    std::vector<NrbfPrimitiveValue> primitives;

    // The member of that name when it is an Int32.
    std::optional<int32_t> Int32Member(std::string_view name) const;
};

struct NrbfReadResult {
    std::optional<NrbfObject> root;
    // What is wrong, when root is empty.
    std::string error;
};

// .NET's "types when needed" style writes class records without member types
// (ClassWithMembers, SystemClassWithMembers) and a member of a primitive type as its bare
// value, which only the class's own definition can tell from a record. The reader asks this
// for the primitive type of a member of a class known to the caller; nullopt: the value is a
// record of its own.
using NrbfUntypedMembers = std::function<std::optional<NrbfPrimitive>(std::string_view className,
                                                                      std::string_view member)>;

NrbfReadResult ReadNrbfRoot(std::span<const uint8_t> bytes,
                            const NrbfUntypedMembers& untypedMembers = {});

}  // namespace game
