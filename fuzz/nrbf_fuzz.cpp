// The level file's reader on arbitrary bytes: it must refuse or accept without crashing,
// reading out of bounds or allocating beyond the input, and what it accepts must survive a
// write and a second read unchanged.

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
    auto datos = game::DeserializeDatosAGuardar(bytes, &error);
    if (!datos)
        return 0;
    auto again = game::DeserializeDatosAGuardar(game::SerializeDatosAGuardar(*datos));
    if (!again || again->nivelesDesbloqueados != datos->nivelesDesbloqueados)
        std::abort();
    return 0;
}
