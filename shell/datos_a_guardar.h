#pragma once
// The record the level file holds: how many levels are open beyond the first. The file is a
// .NET binary serialisation stream, so a file written by the original game reads here too.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class DatosAGuardar {
  public:
    explicit DatosAGuardar(int _nivelesDesbloqueados)
        : nivelesDesbloqueados(_nivelesDesbloqueados) {}

    int32_t nivelesDesbloqueados;

    static constexpr std::string_view kClassName = "DatosAGuardar";
    static constexpr std::string_view kMemberName = "nivelesDesbloqueados";
    // The code module named in the file as the class's home when no file was read: the one
    // the level files of the .NET game name, so that it reads what we write.
    static constexpr std::string_view kLibraryName =
        "JigsawSave, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
};

// The four records of the file: header, library, the class with its member, end.
std::vector<uint8_t> SerializeDatosAGuardar(
    const DatosAGuardar& datos, std::string_view libraryName = DatosAGuardar::kLibraryName);

// The record from a stream whose root is a DatosAGuardar (any library, any namespace) with an
// Int32 member nivelesDesbloqueados, wherever it stands among other members, its members
// written with their types or without them (a bare Int32). nullopt, with what is wrong in
// *error, for anything else. *libraryName: the library the file names for the class.
std::optional<DatosAGuardar> DeserializeDatosAGuardar(std::span<const uint8_t> bytes,
                                                      std::string* error = nullptr,
                                                      std::string* libraryName = nullptr);

}  // namespace game
