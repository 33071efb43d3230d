// The level file's format: what .NET wrote reads back, what we write has the record layout
// byte for byte, and every kind of damage is refused with a reason instead of a crash or a
// wrong count.

#include <gtest/gtest.h>

#include <limits>

#include "formats/nrbf_reader.h"
#include "levelstore/nrbf_test_streams.h"
#include "shell/datos_a_guardar.h"

namespace {

using namespace levelstore_test;
using game::DatosAGuardar;
using game::NrbfBinaryType;
using game::NrbfMemberInfo;
using game::NrbfPrimitive;
using game::NrbfRecord;
using game::NrbfWriter;

// Checks the reader and writer of the level file's binary format against .NET samples, hand-built
// streams and damaged ones. Good streams come from NrbfWriter, with raw bytes where it has no
// call, and their member values must follow in the order in which the class record declares them.
// Count decodes the bytes and reduces the result to the level count or nullopt, so a refused
// stream cannot be mistaken for a count of 0. Many damaged streams are the sample for count 3 with
// one change, and each must be refused with a message that contains the expected reason.
std::optional<int32_t> Count(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    auto d = game::DeserializeDatosAGuardar(bytes, error);
    return d ? std::optional<int32_t>(d->nivelesDesbloqueados) : std::nullopt;
}

TEST(NrbfSamples, FilesWrittenByDotNetReadBack) {
    for (int value : {0, 3}) {
        SCOPED_TRACE(value);
        std::vector<uint8_t> bytes = Sample(value);
        // 17 bytes of header, 71 of library record (65 of them the name), 54 of class record with
        // the count, and 1 end byte. The fixed offsets in the damaged cases depend on this layout.
        ASSERT_EQ(bytes.size(), 143u);
        auto read = game::ReadNrbfRoot(bytes);
        ASSERT_TRUE(read.root) << read.error;
        EXPECT_EQ(read.root->className, "DatosAGuardar");
        EXPECT_EQ(read.root->libraryName, kSampleLibrary);
        EXPECT_EQ(Count(bytes), value);
    }
}

TEST(NrbfWriter, WritesTheFourRecordsLaidOutAsDotNetDoes) {
    // With the samples' library name our writer gives the very bytes .NET wrote.
    for (int value : {0, 3}) {
        EXPECT_EQ(game::WriteNrbfInt32Object(kSampleLibrary, "DatosAGuardar",
                                             "nivelesDesbloqueados", value),
                  Sample(value));
    }
    // And the level file, record by record.
    const std::vector<uint8_t> file = game::SerializeDatosAGuardar(DatosAGuardar(-2));
    std::string_view lib = DatosAGuardar::kLibraryName;
    // The header is record type 0 and four little-endian Int32 values, 17 bytes in all. The
    // library record gets id 2 and a one-byte length, which is right only while the name is
    // shorter than 128 bytes.
    std::vector<uint8_t> expected =
        Bytes({0x00, 1,    0,    0, 0, 0xFF,
               0xFF, 0xFF, 0xFF, 1, 0, 0,
               0,    0,    0,    0, 0,  // header: root 1, header -1, 1.0
               0x0C, 2,    0,    0, 0, static_cast<int>(lib.size())});
    expected.insert(expected.end(), lib.begin(), lib.end());
    // The class record's object id 1 must equal the root id in the header, or the reader would
    // find no root. 13 is the length of the class name.
    expected = Concat(expected, Bytes({0x05, 1, 0, 0, 0, 13}));
    for (char c : std::string_view("DatosAGuardar"))
        expected.push_back(static_cast<uint8_t>(c));
    // One member as a four-byte count, then 20, the length of its name.
    expected = Concat(expected, Bytes({1, 0, 0, 0, 20}));
    for (char c : std::string_view("nivelesDesbloqueados"))
        expected.push_back(static_cast<uint8_t>(c));
    expected = Concat(expected, Bytes({0x00, 0x08, 2, 0, 0, 0,  // Primitive Int32, library 2
                                       0xFE, 0xFF, 0xFF, 0xFF,  // the value, -2
                                       0x0B}));
    EXPECT_EQ(file, expected);
}

// The format keeps negative counts as they are; turning them into 0 is left to the load of the
// level file.
TEST(NrbfWriter, RoundTripsEveryCount) {
    const int32_t values[] = {
        0, 1, 3, 7, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    for (int32_t v : values)
        EXPECT_EQ(Count(game::SerializeDatosAGuardar(DatosAGuardar(v))), v);
}

TEST(NrbfReader, AcceptsAnyLibraryAndNamespace) {
    // 300 becomes 0xAC 0x02: the low seven bits, 44, with the continuation bit set, then 2, since
    // 44 + 2 * 128 = 300.
    const std::string longName(300, 'L');  // a two-byte length prefix
    const std::string names[] = {"", "x", "Ñandú, Version=2.1.0.0, Culture=es-ES", longName};
    for (const std::string& lib : names) {
        auto bytes = game::WriteNrbfInt32Object(lib, "DatosAGuardar", "nivelesDesbloqueados", 5);
        EXPECT_EQ(Count(bytes), 5) << lib;
    }
    // A namespace or an enclosing class may stand in front, separated by a dot or a plus sign. The
    // last part must match in full: MisDatosAGuardar is refused among the damaged cases.
    for (const char* cls : {"Juego.DatosAGuardar", "Juego.Menu+DatosAGuardar"}) {
        auto bytes = game::WriteNrbfInt32Object("x", cls, "nivelesDesbloqueados", 4);
        EXPECT_EQ(Count(bytes), 4) << cls;
    }
}

TEST(NrbfReader, FindsTheCountAmongOtherMembers) {
    // The count is the eighth of twelve members. Values stand in the stream without their names,
    // so the reader must step over each earlier one by its exact size; being one byte off would
    // lose the 6.
    NrbfWriter w = StartDatos({
        {"nombre", NrbfBinaryType::String},
        {"puntos", NrbfBinaryType::Primitive, NrbfPrimitive::Int64},
        {"activo", NrbfBinaryType::Primitive, NrbfPrimitive::Boolean},
        {"letra", NrbfBinaryType::Primitive, NrbfPrimitive::Char},
        {"precio", NrbfBinaryType::Primitive, NrbfPrimitive::Decimal},
        {"escala", NrbfBinaryType::Primitive, NrbfPrimitive::Double},
        {"apodo", NrbfBinaryType::String},
        {"nivelesDesbloqueados", NrbfBinaryType::Primitive, NrbfPrimitive::Int32},
        {"vacio", NrbfBinaryType::String},
        {"otro", NrbfBinaryType::Primitive, NrbfPrimitive::Int32},
        {"notas", NrbfBinaryType::PrimitiveArray, NrbfPrimitive::Int16},
        {"cosa", NrbfBinaryType::Object},
    });
    w.String(3, "Añil");
    // This number does not fit in 32 bits, so the check on its stored bits below shows that all
    // eight bytes are kept.
    w.Int64(-9'000'000'000);
    w.Byte(1);
    w.Byte(0xC3);  // ñ, a Char is its UTF-8 bytes
    w.Byte(0xB1);
    // A Decimal is stored as text, so its length prefix, not a fixed size, tells the reader where
    // the next value starts.
    w.LengthPrefixedString("12.50");
    w.Double(0.25);
    w.Byte(static_cast<uint8_t>(NrbfRecord::MemberReference));  // the same string again
    w.Int32(3);
    w.Int32(6);
    w.Byte(static_cast<uint8_t>(NrbfRecord::ObjectNull));
    w.Int32(99);
    w.Byte(static_cast<uint8_t>(NrbfRecord::ArraySinglePrimitive));
    // Id 4, then the number of elements. With the element type Int16 that follows, the reader
    // knows that 3 * 2 = 6 bytes of data come next.
    w.Int32(4);
    w.Int32(3);
    w.Byte(static_cast<uint8_t>(NrbfPrimitive::Int16));
    for (int i = 0; i < 3; ++i) {
        w.Byte(static_cast<uint8_t>(i));
        w.Byte(0);
    }
    // The member is declared as Object, so the record itself has to name the type of its value;
    // 0x3F800000 is 1.0.
    w.Byte(static_cast<uint8_t>(NrbfRecord::MemberPrimitiveTyped));  // a boxed float
    w.Byte(static_cast<uint8_t>(NrbfPrimitive::Single));
    w.Int32(0x3F800000);
    w.MessageEnd();
    std::string error;
    EXPECT_EQ(Count(w.bytes(), &error), 6) << error;
    auto read = game::ReadNrbfRoot(w.bytes());
    ASSERT_TRUE(read.root);
    EXPECT_EQ(read.root->Int32Member("otro"), 99);
    // Strings, the null and the array add no entry here. The eight are puntos, activo, letra,
    // precio, escala, nivelesDesbloqueados, otro and cosa, which gives the indexes 7, 0 and 2 used
    // below.
    ASSERT_EQ(read.root->primitives.size(), 8u);  // "cosa" holds a boxed Single
    EXPECT_EQ(read.root->primitives[7].type, NrbfPrimitive::Single);
    EXPECT_EQ(static_cast<int64_t>(read.root->primitives[0].bits), -9'000'000'000);
    // The bits hold the code point 0xF1, not the two UTF-8 bytes 0xC3 0xB1 it was read from.
    EXPECT_EQ(read.root->primitives[2].bits, 0xF1u);  // ñ
}

// Raw record bytes, for the streams NrbfWriter has no call for.
void Raw(NrbfWriter& w, std::initializer_list<int> bytes) {
    for (int b : bytes)
        w.Byte(static_cast<uint8_t>(b));
}

// Three streams, each with the count among records that are harder to step over. Checking the
// count alone is enough: a wrong step before it would shift the position, and the records after it
// must also parse for the end record to be found.
TEST(NrbfReader, ReadsNestedObjectsSharedClassInfoArraysAndUntypedMembers) {
    constexpr const char* kLib = "Juego, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    const NrbfMemberInfo punto{"", NrbfBinaryType::Class, NrbfPrimitive::Int32, "Juego.Punto", 2};
    {
        // Objects of a class inside the root; the second one reuses the first one's class
        // record by id, a third member refers back to the first.
        NrbfWriter w;
        w.Header(1);
        w.Library(2, kLib);
        NrbfMemberInfo members[] = {punto, {"nivelesDesbloqueados"}, punto, punto};
        // The three copies of punto need names of their own, because a class with two members of
        // one name is refused.
        members[0].name = "inicio";
        members[2].name = "fin";
        members[3].name = "mismo";
        w.ClassWithMembersAndTypes(1, "Juego.DatosAGuardar", members, 2);
        const NrbfMemberInfo xy[] = {{"x"},
                                     {"y", NrbfBinaryType::Primitive, NrbfPrimitive::Single}};
        // A class record is also its first object, so x = -5 and y = 1.5 follow directly. Id 3
        // from here on stands for both that object and its layout.
        w.ClassWithMembersAndTypes(3, "Juego.Punto", xy, 2);
        w.Int32(-5);
        w.Int32(0x3FC00000);
        w.Int32(4);  // nivelesDesbloqueados
        // Record 0x01 borrows a layout: new object id 4, the class of object 3, then x = 7 and y =
        // 2.5 with no names or types repeated.
        Raw(w, {0x01});
        w.Int32(4);
        w.Int32(3);
        w.Int32(7);
        w.Int32(0x40200000);
        Raw(w, {0x09});
        w.Int32(3);
        w.MessageEnd();
        std::string error;
        EXPECT_EQ(Count(w.bytes(), &error), 4) << error;
    }
    {
        // A rectangular Int32 array, strings with runs of nulls and a reference, bytes, and
        // an array of arrays.
        NrbfWriter w;
        w.Header(1);
        w.Library(2, kLib);
        const NrbfMemberInfo members[] = {
            {"tabla", NrbfBinaryType::Object},
            {"nombres", NrbfBinaryType::StringArray},
            {"bytes", NrbfBinaryType::PrimitiveArray, NrbfPrimitive::Byte},
            {"nivelesDesbloqueados"},
            {"listas", NrbfBinaryType::ObjectArray},
        };
        w.ClassWithMembersAndTypes(1, "DatosAGuardar", members, 2);
        // Record 0x07 with id 3, kind 2 (rectangular), rank 2 and the lengths 2 and 3; the bytes 0
        // and 8 mean primitive Int32. The reader has to multiply the lengths to know that 6 values
        // follow.
        Raw(w, {0x07, 3, 0, 0, 0, 2, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 8});
        for (int v = 0; v < 6; ++v)
            w.Int32(v);
        Raw(w, {0x11, 4, 0, 0, 0, 0x2C, 1, 0, 0});  // 300 strings
        w.String(5, "uno");
        // 200 nulls in the short form, 97 in the long form, a reference to string 5 and a single
        // null. With "uno" that makes 1 + 200 + 97 + 1 + 1 = 300. A run has to count as that many
        // elements, or the array would still be waiting for more when the next member starts.
        Raw(w, {0x0D, 200, 0x0E, 97, 0, 0, 0, 0x09, 5, 0, 0, 0, 0x0A});
        Raw(w, {0x0F, 6, 0, 0, 0, 3, 0, 0, 0, 2, 1, 2, 3});
        w.Int32(8);
        // The outer array has two elements: an inner array with one Double, then a null. The inner
        // one must be finished before the reader goes on with the outer one.
        Raw(w, {0x10, 7, 0, 0, 0, 2, 0, 0, 0, 0x0F, 8, 0, 0, 0, 1, 0, 0, 0, 6});
        w.Double(3.25);
        Raw(w, {0x0A});
        w.MessageEnd();
        std::string error;
        EXPECT_EQ(Count(w.bytes(), &error), 8) << error;
    }
    {
        // Members without types hold records: boxed values, a class of the runtime, and a
        // string whose library record comes just before it.
        NrbfWriter w;
        w.Header(1);
        w.Library(2, kLib);
        // Record 0x03 names its members but not their types. The count is a boxed Int32 here,
        // while the tests of the level file's writes put it after the same kind of record as four
        // bare bytes; the reader accepts both.
        Raw(w, {0x03, 1, 0, 0, 0});
        w.LengthPrefixedString("DatosAGuardar");
        w.Int32(4);
        for (const char* name : {"a", "nivelesDesbloqueados", "c", "d"})
            w.LengthPrefixedString(name);
        w.Int32(2);
        Raw(w, {0x08, 9});
        w.Int64(int64_t{1} << 40);
        Raw(w, {0x08, 8});
        w.Int32(9);
        // Record 0x04 is a class of the runtime: it has member types but no library id, so the
        // value 1 comes right after the type bytes 0 and 8.
        Raw(w, {0x04, 3, 0, 0, 0});
        w.LengthPrefixedString("System.Guid");
        w.Int32(1);
        w.LengthPrefixedString("_a");
        Raw(w, {0, 8});
        w.Int32(1);
        // A library record is not a value. The reader has to take it in and still wait for the
        // record that fills d.
        w.Library(9, "Otra");
        w.String(4, "¿qué?");
        w.MessageEnd();
        std::string error;
        EXPECT_EQ(Count(w.bytes(), &error), 9) << error;
    }
}

TEST(NrbfReader, WalksDeepNestingWithoutRecursion) {
    // Arrays inside arrays, thousands deep: a recursive reader would run out of stack here.
    NrbfWriter w = StartDatos(
        {{"nivelesDesbloqueados", NrbfBinaryType::Primitive}, {"arbol", NrbfBinaryType::Object}});
    w.Int32(2);
    // Each level takes 9 bytes, one for the record type and four each for id and length, so 6000
    // levels make 54000 bytes. Much deeper nesting would pass the 65536-byte limit and be refused
    // for its size instead.
    constexpr int kDepth = 6000;
    for (int i = 0; i < kDepth; ++i) {
        w.Byte(static_cast<uint8_t>(NrbfRecord::ArraySingleObject));
        // Ids start at 10 to stay clear of the low ones used by the class and its library, since
        // an id used twice is refused.
        w.Int32(10 + i);
        w.Int32(1);
    }
    // This null fills the innermost array and so completes all 6000, as the single element of each
    // other array is the next one in.
    w.Byte(static_cast<uint8_t>(NrbfRecord::ObjectNull));
    w.MessageEnd();
    ASSERT_LT(w.bytes().size(), game::kNrbfMaxBytes);
    std::string error;
    EXPECT_EQ(Count(w.bytes(), &error), 2) << error;
}

// A stream that differs from a good one in one place, and the reason the reader gives.
struct DamagedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // A part of the message, just enough to tell this refusal from the others.
    const char* reason;
};

// Overwrites bytes in a copy without changing the length, so the other offsets stay valid. Nothing
// checks the range: at plus the size of with must not pass the end.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
    for (size_t i = 0; i < with.size(); ++i)
        bytes[at + i] = with[i];
    return bytes;
}

// Puts the records after the root object, at the top level, where no member or array is waiting
// for a value; that is why a null or a reference is refused there. Removing one byte is enough,
// because the end record is the single byte 0x0B.
std::vector<uint8_t> WithRecordsBeforeEnd(const std::vector<uint8_t>& records) {
    std::vector<uint8_t> s = Sample(3);
    s.pop_back();
    return Concat(Concat(s, records), Bytes({0x0B}));
}

// Puts the value where the member nombre expects its record, to test what may stand inside an
// object. The caller passes the whole record, type byte included.
std::vector<uint8_t> StringMember(const std::vector<uint8_t>& value) {
    NrbfWriter w = StartDatos(
        {{"nivelesDesbloqueados", NrbfBinaryType::Primitive}, {"nombre", NrbfBinaryType::String}});
    w.Int32(1);
    return Concat(Concat(w.bytes(), value), Bytes({0x0B}));
}

// Each case aims at one check, so its stream must be right up to that point; an earlier fault
// would be refused first and give another reason.
std::vector<DamagedCase> DamagedCases() {
    // Some numbers traced: the prefix 0xFF 0xFF 0x03 is 127 + 127 * 128 + 3 * 16384 = 65535, and
    // 0x81 0x00 is the length 1 spelled in two bytes instead of one. The huge array of objects
    // declares 2147483647 elements but holds one null, so it is refused at its second element,
    // where the end record (type 11) stands. In the array of Int32 the declared 1000000000
    // elements themselves are refused.
    const std::vector<uint8_t> good = Sample(3);
    // Offsets in the samples: 0x5E the class name, 0x6B the member count, 0x84 the member's
    // type, 0x85 its primitive type, 0x86 the class's library id.
    std::vector<DamagedCase> cases = {
        {"empty", {}, "empty"},
        {"not a stream", Bytes({'{', '"', 'a', '"', '}'}), "serialization header"},
        {"version 2.0", Patched(good, 9, {2}), "version 2.0 is not 1.0"},
        {"version 1.1", Patched(good, 13, {1}), "version 1.1 is not 1.0"},
        {"unknown record", Patched(good, 0x11, {0x30}), "unknown record type 48"},
        {"method call record", Patched(good, 0x11, {21}), "unknown record type 21"},
        {"null at the top", WithRecordsBeforeEnd(Bytes({0x0A})), "record type 10 cannot stand"},
        {"reference at the top", WithRecordsBeforeEnd(Bytes({0x09, 1, 0, 0, 0})),
         "record type 9 cannot stand"},
        {"second header", WithRecordsBeforeEnd(Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1,
                                                      0, 0, 0, 0, 0, 0, 0})),
         "record type 0 cannot stand"},
        {"string where a string member may not be", StringMember(Bytes({0x0F, 5, 0, 0, 0, 0, 0, 0, 0, 8})),
         "record type 15 cannot stand"},
        {"duplicate object id", WithRecordsBeforeEnd(Bytes({0x06, 1, 0, 0, 0, 1, 'a'})),
         "object id 1 is used twice"},
        {"library id reused as object id", WithRecordsBeforeEnd(Bytes({0x06, 2, 0, 0, 0, 0})),
         "object id 2 is used twice"},
        {"object id 0", WithRecordsBeforeEnd(Bytes({0x06, 0, 0, 0, 0, 0})), "object id is 0"},
        {"unresolved reference", StringMember(Bytes({0x09, 99, 0, 0, 0})),
         "reference to object 99"},
        {"reference to a library", StringMember(Bytes({0x09, 2, 0, 0, 0})),
         "reference to object 2"},
        {"unknown library", Patched(good, 0x86, {7}), "refers to library 7"},
        {"overlong length prefix", StringMember(Bytes({0x06, 3, 0, 0, 0, 0x81, 0x00, 'a'})),
         "not in its shortest form"},
        {"six-byte length prefix",
         StringMember(Bytes({0x06, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})),
         "out of range"},
        {"string longer than the file", StringMember(Bytes({0x06, 3, 0, 0, 0, 0xFF, 0xFF, 0x03})),
         "declares 65535 bytes"},
        {"overlong UTF-8", StringMember(Bytes({0x06, 3, 0, 0, 0, 2, 0xC0, 0x80})),
         "not valid UTF-8"},
        {"UTF-8 surrogate", StringMember(Bytes({0x06, 3, 0, 0, 0, 3, 0xED, 0xA0, 0x80})),
         "not valid UTF-8"},
        {"Latin-1 class name", Patched(good, 0x5E, {0xE9}), "not valid UTF-8"},
        {"huge member count", Patched(good, 0x6B, {0xFF, 0xFF, 0xFF, 0x7F}),
         "declares 2147483647 members"},
        {"negative member count", Patched(good, 0x6B, {0xFF, 0xFF, 0xFF, 0xFF}), "negative"},
        {"huge array of objects", WithRecordsBeforeEnd(Bytes({0x10, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                                              0x7F, 0x0A})),
         "record type 11 cannot stand"},
        {"huge array of Int32", WithRecordsBeforeEnd(Bytes({0x0F, 5, 0, 0, 0, 0x00, 0xCA, 0x9A,
                                                            0x3B, 0x08})),
         "declares 1000000000 elements"},
        {"null run overruns its array",
         WithRecordsBeforeEnd(Bytes({0x10, 5, 0, 0, 0, 2, 0, 0, 0, 0x0D, 3})), "overruns"},
        {"unusable primitive type", Patched(good, 0x85, {17}), "primitive type 17"},
        {"unknown member type", Patched(good, 0x84, {9}), "unknown member type 9"},
        {"Boolean of value 2", [] {
             // A lambda called on the spot allows a stream to be built step by step inside the
             // initializer list. The count is good here; the byte for b is neither 0 nor 1.
             NrbfWriter w = StartDatos({{"nivelesDesbloqueados", NrbfBinaryType::Primitive},
                                        {"b", NrbfBinaryType::Primitive, NrbfPrimitive::Boolean}});
             w.Int32(1);
             w.Byte(2);
             w.MessageEnd();
             return w.Take();
         }(),
         "Boolean of value 2"},
        {"two members of one name", [] {
             // With the values 1 and 9 the count would depend on which member is looked up, so the
             // stream is refused instead of one being picked.
             NrbfWriter w = StartDatos({{"nivelesDesbloqueados", NrbfBinaryType::Primitive},
                                        {"nivelesDesbloqueados", NrbfBinaryType::Primitive}});
             w.Int32(1);
             w.Int32(9);
             w.MessageEnd();
             return w.Take();
         }(),
         "two members named"},
        {"class by id of nothing", WithRecordsBeforeEnd(Bytes({0x01, 7, 0, 0, 0, 42, 0, 0, 0})),
         "refers to class 42"},
        {"no end record", std::vector<uint8_t>(good.begin(), good.end() - 1), "ends early"},
        {"bytes after the end", Concat(good, Bytes({0})), "1 bytes follow the end"},
        {"root missing", Patched(good, 1, {5}), "root object 5 is missing"},
        {"root is a string", [] {
             // The root id does lead to an object, but to a string. Its text equals the class
             // name, which shows that the kind of object is checked.
             NrbfWriter w;
             w.Header(1);
             w.String(1, "DatosAGuardar");
             w.MessageEnd();
             return w.Take();
         }(),
         "root is not an object of a class"},
        {"too large", Concat(good, std::vector<uint8_t>(game::kNrbfMaxBytes, 0)),
         "larger than 65536 bytes"},
        // Well-formed streams that hold something else.
        {"another class", game::WriteNrbfInt32Object("x", "OtraCosa", "nivelesDesbloqueados", 1),
         "holds a OtraCosa, not a DatosAGuardar"},
        {"a class named like it", game::WriteNrbfInt32Object("x", "MisDatosAGuardar",
                                                             "nivelesDesbloqueados", 1),
         "not a DatosAGuardar"},
        {"no such member", game::WriteNrbfInt32Object("x", "DatosAGuardar", "niveles", 1),
         "no Int32 member nivelesDesbloqueados"},
        {"member of another type", [] {
             // The value 3 would fit in an Int32, yet a count of another type is refused rather
             // than converted.
             NrbfWriter w = StartDatos({{"nivelesDesbloqueados", NrbfBinaryType::Primitive,
                                         NrbfPrimitive::Int64}});
             w.Int64(3);
             w.MessageEnd();
             return w.Take();
         }(),
         "no Int32 member"},
    };
    return cases;
}

TEST(NrbfReader, RefusesDamagedStreamsWithTheReason) {
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Must be nullopt: a 0 here would mean that a damaged file passes as one with just the
        // first level open.
        EXPECT_EQ(Count(c.bytes, &error), std::nullopt);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The lengths run from 0, the empty file, to 142. At 142 bytes the whole count is there and just
// the end record is missing, so having the value is not enough for a stream to be accepted.
TEST(NrbfReader, RefusesEveryTruncationOfTheSample) {
    const std::vector<uint8_t> good = Sample(3);
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        std::string error;
        EXPECT_EQ(Count(cut, &error), std::nullopt) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

}  // namespace
