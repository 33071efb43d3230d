#include "shell/datos_a_guardar.h"

#include "formats/nrbf_reader.h"
#include "formats/nrbf_writer.h"

namespace game {

namespace {

// "DatosAGuardar" itself, or declared inside a namespace ("Juego.DatosAGuardar") or another
// class ("Juego+DatosAGuardar").
bool NamesDatosAGuardar(std::string_view fullName) {
    const std::string_view name = DatosAGuardar::kClassName;
    if (fullName == name)
        return true;
    // Demanding a longer name guarantees a character in front of the match. In
    // "Juego.DatosAGuardar" that is index 19 - 13 - 1 = 5, the dot; "MisDatosAGuardar" has an 's'
    // there and is refused.
    if (fullName.size() <= name.size() || !fullName.ends_with(name))
        return false;
    char before = fullName[fullName.size() - name.size() - 1];
    return before == '.' || before == '+';
}

// A name from the file, fit for one log line: control characters shown as '?', long names cut.
std::string Printable(std::string_view text) {
    constexpr size_t kMax = 80;
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and turn into
    // '?'.
    for (char c : text.substr(0, kMax))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (text.size() > kMax)
        out += "...";
    return out;
}

}  // namespace

std::vector<uint8_t> SerializeDatosAGuardar(const DatosAGuardar& datos,
                                            std::string_view libraryName) {
    return WriteNrbfInt32Object(libraryName, DatosAGuardar::kClassName, DatosAGuardar::kMemberName,
                                datos.nivelesDesbloqueados);
}

std::optional<DatosAGuardar> DeserializeDatosAGuardar(std::span<const uint8_t> bytes,
                                                      std::string* error,
                                                      std::string* libraryName) {
    NrbfReadResult read = ReadNrbfRoot(bytes);
    if (!read.root) {
        // Written without member types, the count stands as a bare Int32, which a member
        // read as a record of its own cannot be: read again knowing the class.
        NrbfReadResult untyped = ReadNrbfRoot(
            bytes,
            [](std::string_view className,
               std::string_view member) -> std::optional<NrbfPrimitive> {
                if (NamesDatosAGuardar(className) && member == DatosAGuardar::kMemberName)
                    return NrbfPrimitive::Int32;
                return std::nullopt;
            });
        if (untyped.root)
            read = std::move(untyped);
    }
    if (!read.root) {
        if (error != nullptr)
            *error = std::move(read.error);
        return std::nullopt;
    }
    if (!NamesDatosAGuardar(read.root->className)) {
        if (error != nullptr)
            *error = "it holds a " + Printable(read.root->className) + ", not a DatosAGuardar";
        return std::nullopt;
    }
    std::optional<int32_t> value = read.root->Int32Member(DatosAGuardar::kMemberName);
    if (!value) {
        if (error != nullptr)
            *error = "its DatosAGuardar has no Int32 member nivelesDesbloqueados";
        return std::nullopt;
    }
    if (libraryName != nullptr)
        *libraryName = read.root->libraryName;
    return DatosAGuardar(*value);
}

}  // namespace game
