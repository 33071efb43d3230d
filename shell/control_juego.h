#pragma once
// The level screen: level buttons, which board a level scene plays, unlocking the next level.
// The same component stands in the menu (the level buttons and their locks) and in the level
// scene (the board, finished picture and camera size of the level chosen); both loads go
// through its loading screen. Its object is named "ControlJuego": the play loop finds it by
// that name, and the level store (CargarGuardar) sits on the same object.

#include <memory>
#include <string>
#include <vector>

#include "board/puzzle_controller.h"
#include "core/texture.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/renderer.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "play/game_controller.h"
#include "shell/datos.h"

namespace platform {
struct ComponentType;
}

namespace game {

class CargarGuardar;

class ControlJuego : public platform::ComponentBase<ControlJuego> {
  public:
    static constexpr const char* kTypeName = "ControlJuego";
    static void Bind(platform::ComponentType& t);

    // How many levels are open beyond the first (0: only the first). Kept for the whole run
    // (shell/run_state.h) and stored in the level file.
    static int& nivelesdesbloqueados(platform::Engine& engine);
    // The level chosen for play, from 0; kept for the run, not stored.
    static int& codigonivel(platform::Engine& engine);

    // --- level scene: one entry per level, by level index from 0
    std::vector<platform::Ref<PuzzleController>> nivelpuzzle;
    std::vector<platform::Ref<platform::SpriteRenderer>> ImagenesPuzzle;
    platform::Ref<GameController> game;
    std::vector<float> tamanocam;
    platform::Ref<platform::Camera> camara;
    // Countdown of each level in seconds (0: none), given to the play loop with the board;
    // a level without an entry keeps the play loop's own.
    std::vector<float> tiempos;
    // The component whose object is kept across scene loads; not used here.
    platform::Ref<datos> Datos;
    // Each level's picture, for saving it or making it the wallpaper.
    std::vector<platform::TexturePtr> foto;
    // --- loading screen, in both scenes
    platform::Ref<platform::GameObject> imagenCarga;
    // Pictures the loading screen shows behind its bar, one of the first three at random, as
    // paths under the assets folder: each is read when the loading screen opens with it (the
    // menu never shows them, and it need not hold them meanwhile).
    std::vector<std::string> Imagenes;
    platform::Ref<platform::Image> fondo;
    platform::Ref<platform::Slider> barra;
    // The level being played, from 1.
    int nivelActual = 0;
    // --- menu: one button and one lock per level, in level order
    std::vector<platform::Ref<platform::Button>> botonesMenu;
    std::vector<platform::Ref<platform::GameObject>> imagenesMenu;
    platform::Ref<platform::GameObject> niveles;

    // Bound to the level buttons (their level from 1) and to a way back to the menu (0).
    void ClickCarga(int nivel);
    // Bound to the win panel's continue button.
    void DesbloquearNivel();
    void Salir();
    // Bound to the win panel's picture buttons: the picture of the level being played
    // (foto[codigonivel]) into the gallery, or onto the desktop as its wallpaper; each is
    // followed by the full-screen advert. A picture that couldn't be written asks for
    // nothing further.
    void guardarFoto();
    void OnSetWallpaperFromTexture();

    void ActualizarBotones();
    void llenarpuzzle();

    // The load under way, if any.
    const std::shared_ptr<platform::AsyncOperation>& load() const { return syno; }
    // The picture file guardarFoto wrote last; empty until one was written.
    const std::string& savedPicturePath() const { return imagePath; }

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    // Reads the loading screen's picture first when it is not the one already shown, then
    // opens the loading screen and loads the scene.
    platform::Routine loadlevelSlider(int nivel, std::string picture);
    // foto[codigonivel], or null when the level has none.
    const platform::Texture* PictureOfLevel() const;

    std::string imagePath;
    std::shared_ptr<platform::AsyncOperation> syno;
    // While the loading screen's picture is read, before the screen opens.
    bool readingPicture = false;
    platform::Ref<CargarGuardar> cargarYGuardar;
};

}  // namespace game
