/*
 * Opens the level buttons in the menu and sets up the chosen board in the level scene, from two
 * numbers kept in the run's state: how many levels are open and which one was chosen. The active
 * scene's name decides which of the two jobs is done on the first frame. A press goes through
 * ClickCarga to a coroutine that may read a backdrop, shows the loading screen and follows the
 * scene load. The coroutine stores the chosen index, and llenarpuzzle reads it in the next scene.
 * A win raises the count, saves it and returns to the menu by the same path.
 */
#include "shell/control_juego.h"

#include <filesystem>
#include <string>

#include "core/log.h"
#include "formats/picture_codec.h"
#include "platform/background_work.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "shell/ad_shower.h"
#include "shell/cargar_guardar.h"
#include "shell/level_picture.h"
#include "shell/run_state.h"

namespace game {

namespace {

// An index outside the list and an entry that refers to nothing both give null, so callers make
// one test and the lists need not be equally long.
template <class T>
T* At(const std::vector<platform::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get()
                                                       : nullptr;
}

}  // namespace

int& ControlJuego::nivelesdesbloqueados(platform::Engine& engine) {
    return RunState::Of(engine).nivelesdesbloqueados;
}

int& ControlJuego::codigonivel(platform::Engine& engine) {
    return RunState::Of(engine).codigonivel;
}

void ControlJuego::OnCreate() {
    cargarYGuardar = GetComponent<CargarGuardar>();
}

void ControlJuego::OnFirstFrame() {
    if (AdShower* ads = AdShower::instance(engine()))
        ads->RequestBanner();
    if (engine().scenes().activeSceneName() == "MainMenu")
        ActualizarBotones();
    else
        llenarpuzzle();
}

void ControlJuego::ActualizarBotones() {
    // The count may be anything a file held; the buttons there are bound it.
    const int last = static_cast<int>(botonesMenu.size()) - 1;
    const int count = nivelesdesbloqueados(engine());
    // With 20 buttons last is 19: a count of 3 opens indices 0 to 3, which is four levels, and a
    // count of 500 opens 0 to 19. With no buttons last is -1 and the loop does not run.
    const int open = count < last ? count : last;
    // The loop only opens. Buttons beyond the bound keep the state the scene gave them, so they
    // must be authored locked.
    for (int i = 0; i <= open; ++i) {
        if (platform::Button* b = At(botonesMenu, i))
            b->interactable = true;
        if (platform::GameObject* lock = At(imagenesMenu, i))
            lock->SetActive(false);
    }
    platform::Log::Info("Levels open: " + std::to_string(open < 0 ? 0 : open + 1) + " of " +
                        std::to_string(botonesMenu.size()));
}

void ControlJuego::llenarpuzzle() {
    const int k = codigonivel(engine());
    GameController* loop = game.get();
    // Checked before anything is changed, so a bad index leaves the play loop, the camera and
    // nivelActual as they were.
    if (k < 0 || k >= static_cast<int>(nivelpuzzle.size())) {
        platform::Log::Warning("ControlJuego has no level " + std::to_string(k + 1) + " of " +
                               std::to_string(nivelpuzzle.size()) +
                               "; its board stays as authored");
        return;
    }
    if (loop) {
        loop->backgroundTransparency = 0.4f;
        loop->puzzle = nivelpuzzle[static_cast<size_t>(k)];
        loop->background = At(ImagenesPuzzle, k);
        if (k < static_cast<int>(tiempos.size()))
            loop->timer = tiempos[static_cast<size_t>(k)];
    }
    if (platform::Camera* cam = camara.get()) {
        // A level past the end of this list keeps the camera size set in the scene.
        if (k < static_cast<int>(tamanocam.size()))
            cam->orthographicSize = tamanocam[static_cast<size_t>(k)];
    }
    nivelActual = k + 1;
    if (const PuzzleController* board = nivelpuzzle[static_cast<size_t>(k)].get())
        platform::Log::Info("Level " + std::to_string(nivelActual) + " plays " +
                            board->gameObject().name());
}

void ControlJuego::DesbloquearNivel() {
    int& count = nivelesdesbloqueados(engine());
    // A level is this player's to win only when it was open to them: a level reached in
    // another player's room (played together) opens nothing beyond it here.
    const bool wasOpen = nivelActual - 1 <= count;
    // Say the count is 4, so levels 1 to 5 are open. Winning level 5 passes both tests (4 <= 4 and
    // 4 < 5) and makes the count 5, which opens level 6. Winning level 3 again changes nothing,
    // since 4 < 3 fails. Winning level 8 fails the first test, as 7 <= 4 is false.
    if (wasOpen && count < nivelActual) {
        count = nivelActual;
        nivelActual += 1;
    }
    if (AdShower* ads = AdShower::instance(engine()))
        ads->ShowFullScreen();
    // Comes after the count is raised, because Guardar takes no argument and writes whatever the
    // run's state holds at that moment.
    if (CargarGuardar* store = cargarYGuardar.get())
        store->Guardar();
    ClickCarga(0);
}

void ControlJuego::ClickCarga(int nivel) {
    // A second press while the picture is read would only read it again.
    if (readingPicture)
        return;
    // Leaving a paused level must not leave the menu paused.
    if (nivel == 0)
        engine().time().timeScale = 1.0f;
    std::string picture;
    if (!Imagenes.empty()) {
        const int count = Imagenes.size() < 3 ? static_cast<int>(Imagenes.size()) : 3;
        picture = Imagenes[static_cast<size_t>(platform::Random::Range(0, count))];
        // The backdrop may show it already (as authored, or from the last load).
        const platform::Image* image = fondo.get();
        // Without an image there is nowhere to put the picture. An empty name makes the coroutine
        // skip the read and go straight to the loading screen.
        if (!image || (image->sprite && image->sprite->name == picture))
            picture.clear();
    }
    StartCoroutine(loadlevelSlider(nivel, std::move(picture)));
}

platform::Routine ControlJuego::loadlevelSlider(int nivel, std::string picture) {
    if (!picture.empty()) {
        // Decoded on a worker, so the frames go on meanwhile; the screen opens a frame or two
        // later, with its picture.
        readingPicture = true;
        // The worker is given its own copy of the path and touches nothing of this component. The
        // work object lives in the coroutine's frame, so the reference taken by the wait below
        // stays valid while the coroutine is suspended.
        platform::BackgroundWork<platform::DecodedImage> read(
            [file = (platform::DataPath() / picture).string()](platform::StopToken) {
                return platform::LoadImageFile(file);
            });
        co_await platform::WaitUntil([&read] { return read.isDone(); });
        // Cleared before the result is looked at, so a picture that can't be read does not leave
        // later presses ignored.
        readingPicture = false;
        platform::DecodedImage decoded = read.Take();
        // Looked up after the wait, since frames have passed and the image may no longer be there.
        platform::Image* image = fondo.get();
        if (!decoded) {
            platform::Log::Warning("Loading screen picture '" + picture +
                                   "' can't be read: " + decoded.error);
        } else if (image) {
            platform::TexturePtr texture = decoded.texture;
            texture->set_name(std::filesystem::path(picture).stem().string());
            texture->set_wrapMode(platform::TextureWrapMode::Clamp);
            const platform::Rect whole{0, 0, static_cast<float>(texture->width()),
                                       static_cast<float>(texture->height())};
            platform::SpritePtr sprite = platform::Sprite::Create(texture, whole, {0.5f, 0.5f});
            // The name is the same path ClickCarga compares with, so drawing this picture again
            // needs no second read. The texture's name is only the file's stem and would not
            // match.
            sprite->name = picture;
            image->sprite = std::move(sprite);
        }
    }
    if (platform::GameObject* screen = imagenCarga.get())
        screen->SetActive(true);
    if (nivel != 0) {
        // Stored before the load starts, so that llenarpuzzle finds it in the new scene. Buttons
        // count from 1 and the lists from 0: button 5 stores 4.
        codigonivel(engine()) = nivel - 1;
        syno = engine().scenes().LoadSceneAsync("Nivel1");
    } else {
        syno = engine().scenes().LoadSceneAsync("MainMenu");
        if (AdShower* ads = AdShower::instance(engine()))
            ads->ShowFullScreen();
    }
    // A share of its own keeps the operation alive for this loop even if syno is given another
    // load meanwhile.
    const std::shared_ptr<platform::AsyncOperation> op = syno;
    while (!op->isDone) {
        if (platform::Slider* bar = barra.get())
            bar->set_value(op->progress);
        co_await platform::NextFrame{};
    }
}

void ControlJuego::Salir() {
    engine().Quit();
}

const platform::Texture* ControlJuego::PictureOfLevel() const {
    const int k = codigonivel(engine());
    return k >= 0 && k < static_cast<int>(foto.size()) ? foto[static_cast<size_t>(k)].get()
                                                       : nullptr;
}

void ControlJuego::guardarFoto() {
    // Without the file there is nothing for the gallery, and no advert follows a failure.
    if (!SaveLevelPicture(engine(), PictureOfLevel(), imagePath))
        return;
    if (AdShower* ads = AdShower::instance(engine()))
        ads->ShowFullScreen();
}

void ControlJuego::OnSetWallpaperFromTexture() {
    if (!SetLevelPictureAsWallpaper(engine(), PictureOfLevel()))
        return;
    if (AdShower* ads = AdShower::instance(engine()))
        ads->ShowFullScreen();
}

void ControlJuego::Bind(platform::ComponentType& t) {
    using C = ControlJuego;
    platform::AddField(t, "nivelpuzzle", &C::nivelpuzzle);
    platform::AddField(t, "ImagenesPuzzle", &C::ImagenesPuzzle);
    platform::AddField(t, "game", &C::game);
    platform::AddField(t, "tamanocam", &C::tamanocam);
    platform::AddField(t, "camara", &C::camara);
    platform::AddField(t, "tiempos", &C::tiempos);
    platform::AddField(t, "Datos", &C::Datos);
    platform::AddField(t, "foto", &C::foto);
    platform::AddField(t, "imagenCarga", &C::imagenCarga);
    platform::AddField(t, "Imagenes", &C::Imagenes);
    platform::AddField(t, "fondo", &C::fondo);
    platform::AddField(t, "barra", &C::barra);
    platform::AddField(t, "nivelActual", &C::nivelActual);
    platform::AddField(t, "botonesMenu", &C::botonesMenu);
    platform::AddField(t, "imagenesMenu", &C::imagenesMenu);
    platform::AddField(t, "niveles", &C::niveles);
    platform::AddReference(t, "cargarYGuardar", &C::cargarYGuardar);
    platform::AddOperation(t, "ClickCarga", &C::ClickCarga);
    platform::AddOperation(t, "DesbloquearNivel", &C::DesbloquearNivel);
    platform::AddOperation(t, "Salir", &C::Salir);
    platform::AddOperation(t, "guardarFoto", &C::guardarFoto);
    platform::AddOperation(t, "OnSetWallpaperFromTexture", &C::OnSetWallpaperFromTexture);
    platform::AddOperation(t, "ActualizarBotones", &C::ActualizarBotones);
    platform::AddOperation(t, "llenarpuzzle", &C::llenarpuzzle);
}

}  // namespace game
