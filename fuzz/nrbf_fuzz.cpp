// The level file's reader on arbitrary bytes: it must refuse or accept without crashing,
// reading out of bounds or allocating beyond the input, and what it accepts (with member
// types or without) must survive a write under the same library and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/nrbf_reader.h"
#include "shell/datos_a_guardar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    game::NrbfReadResult read = game::ReadNrbfRoot(bytes);
    if (read.root.has_value() == !read.error.empty())
        std::abort();  // exactly one of a root and a reason
    std::string error;
    std::string library;
    auto datos = game::DeserializeDatosAGuardar(bytes, &error, &library);
    if (!datos)
        return 0;
    // Written back under the library it named (the game's own when it named none).
    if (library.empty())
        library = game::DatosAGuardar::kLibraryName;
    std::string libraryAgain;
    auto again = game::DeserializeDatosAGuardar(game::SerializeDatosAGuardar(*datos, library),
                                                nullptr, &libraryAgain);
    if (!again || again->nivelesDesbloqueados != datos->nivelesDesbloqueados ||
        libraryAgain != library)
        std::abort();
    return 0;
}
