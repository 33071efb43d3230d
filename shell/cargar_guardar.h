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

// The count stored in the file, for the first run of the level screen. A missing file is a
// first run (0). A file that cannot be used (damaged, cut short, of another program, too
// large, a folder in its place) is logged as a warning naming it and what is wrong, moved
// aside as <file>.damaged-<date> and counts as 0. A negative count counts as 0.
int ReadLevelFile(const std::filesystem::path& file);
// Replaces the file atomically and durably; false, with an error in the log, on failure.
bool WriteLevelFile(const std::filesystem::path& file, int nivelesdesbloqueados);

class CargarGuardar : public platform::ComponentBase<CargarGuardar> {
  public:
    static constexpr const char* kTypeName = "CargarGuardar";
    static void Bind(platform::ComponentType& t);

    // Loads the file into ControlJuego::nivelesdesbloqueados.
    void Cargar();
    // Writes ControlJuego::nivelesdesbloqueados to the file.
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
