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
    if (fullName.size() <= name.size() || !fullName.ends_with(name))
        return false;
    char before = fullName[fullName.size() - name.size() - 1];
    return before == '.' || before == '+';
}

// A name from the file, fit for one log line: control characters shown as '?', long names cut.
std::string Printable(std::string_view text) {
    constexpr size_t kMax = 80;
    std::string out;
    for (char c : text.substr(0, kMax))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (text.size() > kMax)
        out += "...";
    return out;
}

}  // namespace

std::vector<uint8_t> SerializeDatosAGuardar(const DatosAGuardar& datos) {
    return WriteNrbfInt32Object(DatosAGuardar::kLibraryName, DatosAGuardar::kClassName,
                                DatosAGuardar::kMemberName, datos.nivelesDesbloqueados);
}

std::optional<DatosAGuardar> DeserializeDatosAGuardar(std::span<const uint8_t> bytes,
                                                      std::string* error) {
    NrbfReadResult read = ReadNrbfRoot(bytes);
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
    return DatosAGuardar(*value);
}

}  // namespace game
