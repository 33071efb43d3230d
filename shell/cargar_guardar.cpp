/*
 * Moves one number, the count of opened levels, between the level file and the run's shared state.
 * The first component created in a run reads the file, and a flag in RunState stops later ones
 * from reading it over a count that has since grown. Saving reads the count from the same state,
 * replaces the file, and hands the outcome to the engine's save failures together with a retry. A
 * file that can't be used ends as a count of 0 and is not an error for the caller.
 */
#include "shell/cargar_guardar.h"

#include <system_error>

#include "core/log.h"
#include "formats/nrbf_reader.h"
#include "platform/files.h"
#include "platform/save_failures.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "shell/control_juego.h"
#include "shell/datos_a_guardar.h"
#include "shell/run_state.h"

namespace game {

namespace fs = std::filesystem;
namespace Log = platform::Log;

namespace {

// The result is what ReadLevelFile returns in its turn, so its caller can't tell a damaged file
// from a first run. If the move fails, the file stays where it is until a save replaces it.
int SetAside(const fs::path& file, const std::string& reason) {
    std::string error;
    if (auto aside = platform::MoveAsideDamaged(file, &error)) {
        Log::Warning("Level file " + file.string() + " is damaged (" + reason + "); kept as " +
                     aside->string() + ". Only the first level is open.");
    } else {
        Log::Warning("Level file " + file.string() + " is damaged (" + reason +
                     "); could not move it aside (" + error +
                     "), it will be replaced when a level is completed. Only the first level "
                     "is open.");
    }
    return 0;
}

}  // namespace

int ReadLevelFile(const fs::path& file) {
    platform::ClearUnfinishedWrites(file);
    std::error_code ec;
    // The status of the link itself is asked for, so a link whose target is gone is not taken for
    // a first run: it goes on to the read and is reported there.
    if (fs::symlink_status(file, ec).type() == fs::file_type::not_found)
        return 0;  // first run
    std::string error;
    auto bytes = platform::ReadSmallFile(file, kNrbfMaxBytes, &error);
    if (!bytes)
        return SetAside(file, error);
    auto datos = DeserializeDatosAGuardar(*bytes, &error);
    if (!datos)
        return SetAside(file, error);
    if (datos->nivelesDesbloqueados < 0) {
        // Would lock even the first level; the file is rewritten on the next completed level.
        Log::Warning("Level file " + file.string() + " holds a negative level count (" +
                     std::to_string(datos->nivelesDesbloqueados) +
                     "); only the first level is open.");
        return 0;
    }
    return datos->nivelesDesbloqueados;
}

std::string LevelFileLibrary(const fs::path& file) {
    std::string library;
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() == fs::file_type::not_found)
        return std::string(DatosAGuardar::kLibraryName);
    if (auto bytes = platform::ReadSmallFile(file, kNrbfMaxBytes)) {
        // A class of the runtime names no library; ours needs one.
        if (DeserializeDatosAGuardar(*bytes, nullptr, &library) && !library.empty())
            return library;
    }
    return std::string(DatosAGuardar::kLibraryName);
}

bool WriteLevelFile(const fs::path& file, int nivelesdesbloqueados) {
    std::string error;
    // The library name is read from the old file while the arguments are built, before the write
    // replaces it. Doing this after the write would lose the name.
    if (!platform::WriteFileAtomic(
            file,
            SerializeDatosAGuardar(DatosAGuardar(nivelesdesbloqueados), LevelFileLibrary(file)),
            &error)) {
        Log::Error("Could not save the level file " + file.string() + ": " + error);
        return false;
    }
    return true;
}

bool& CargarGuardar::primeravez(platform::Engine& engine) {
    return RunState::Of(engine).primeravez;
}

void CargarGuardar::OnCreate() {
    // Set for each component, even when the file is not read again, because Guardar needs the path
    // in later scenes too.
    rutaArchivo = (platform::PersistentDataPath() / "datos.dat").string();
    bool& first = primeravez(engine());
    if (first) {
        Cargar();
        first = false;
    }
}

void CargarGuardar::Cargar() {
    ControlJuego::nivelesdesbloqueados(engine()) = ReadLevelFile(rutaArchivo);
}

void CargarGuardar::Guardar() {
    platform::Engine& run = engine();
    const bool saved = WriteLevelFile(rutaArchivo, ControlJuego::nivelesdesbloqueados(run));
    // The retry holds the path and the run, not this component (it may run in a later
    // scene; the engine outlives every scene), and writes the count as it is then.
    run.saveFailures().Saved("the level file", saved, [file = fs::path(rutaArchivo), &run] {
        return WriteLevelFile(file, ControlJuego::nivelesdesbloqueados(run));
    });
}

void CargarGuardar::Bind(platform::ComponentType& t) {
    platform::AddOperation(t, "Cargar", &CargarGuardar::Cargar);
    platform::AddOperation(t, "Guardar", &CargarGuardar::Guardar);
}

}  // namespace game
