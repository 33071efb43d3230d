#pragma once
// Streams for the level-store tests: the two files a .NET BinaryFormatter wrote, and ways to
// build others record by record.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/nrbf_writer.h"
#include "platform/files.h"

namespace levelstore_test {

inline std::filesystem::path SampleFile(int value) {
    return std::filesystem::path(JIGSAW_SOURCE_DIR) / "tests" / "levelstore" / "data" /
           ("datos_" + std::to_string(value) + ".dat");
}

inline std::vector<uint8_t> Sample(int value) {
    return platform::ReadFile(SampleFile(value)).value_or(std::vector<uint8_t>{});
}

// The library the samples name.
inline constexpr const char* kSampleLibrary =
    "JigsawSave, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Header, library 2 and the start of a DatosAGuardar (object 1) with the given members; the
// caller writes the member values and the end.
inline game::NrbfWriter StartDatos(std::initializer_list<game::NrbfMemberInfo> members,
                                   std::string_view className = "DatosAGuardar") {
    game::NrbfWriter w;
    w.Header(1);
    w.Library(2, kSampleLibrary);
    std::vector<game::NrbfMemberInfo> list(members);
    w.ClassWithMembersAndTypes(1, className, list, 2);
    return w;
}

}  // namespace levelstore_test
