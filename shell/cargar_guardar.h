#pragma once
// The level store: reads the level file once per run into the run's nivelesdesbloqueados
// (ControlJuego::nivelesdesbloqueados) and writes it back when a level is completed. The file is
// datos.dat in the player's data folder.

#include <filesystem>
#include <string>

#include "platform/scene/component.h"

namespace platform {
class Engine;
struct ComponentType;
}  // namespace platform

namespace game {

// The count stored in the file, for the first run of the level screen; first removes the
// temporaries that writes which never finished left beside it. A missing file is a first
// run (0). A file that cannot be used (damaged, cut short, of another program, too
// large, a folder in its place) is logged as a warning naming it and what is wrong, moved
// aside as <file>.damaged-<date> and counts as 0. A negative count counts as 0.
int ReadLevelFile(const std::filesystem::path& file);
// Replaces the file atomically and durably; false, with an error in the log, on failure. The
// class's library is named as the file there names it (so that the program that wrote it
// still reads it), else as the .NET game's files do.
bool WriteLevelFile(const std::filesystem::path& file, int nivelesdesbloqueados);
// The library name the file at that path gives its record, or DatosAGuardar's own when there
// is no readable file.
std::string LevelFileLibrary(const std::filesystem::path& file);

class CargarGuardar : public platform::ComponentBase<CargarGuardar> {
  public:
    static constexpr const char* kTypeName = "CargarGuardar";
    static void Bind(platform::ComponentType& t);

    // Loads the file into ControlJuego::nivelesdesbloqueados.
    void Cargar();
    // Writes ControlJuego::nivelesdesbloqueados to the file. A failure is told to the player
    // and the write is tried again at the next save (the engine's save failures).
    void Guardar();

    const std::string& ruta() const { return rutaArchivo; }
    // True until the first CargarGuardar of the run has read the file.
    static bool& primeravez(platform::Engine& engine);
    // As at the start of a run: the next CargarGuardar created reads the file (tests).
    static void ForgetLoadedFile(platform::Engine& engine) { primeravez(engine) = true; }

  protected:
    void OnCreate() override;

  private:
    std::string rutaArchivo;
};

}  // namespace game
