// The game in German and in Spanish, which say most things at greater length than English:
// every label of the menu, the library, a level's top bar and its win panel fits its box at a
// wide and at a small window, measured against the box after the game has drawn it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/headless_run.h"
#include "e2e/level_solver.h"
#include "platform/scene/engine.h"
#include "platform/text/text_renderer.h"
#include "platform/text/translator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_layout.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

// Sets LANGUAGE for one run and puts the old value back.
class LanguageForRun {
  public:
    explicit LanguageForRun(const char* language) {
        if (const char* old = std::getenv("LANGUAGE"))
            old_ = old;
        ::setenv("LANGUAGE", language, 1);
    }
    ~LanguageForRun() {
        if (old_)
            ::setenv("LANGUAGE", old_->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
    }

  private:
    std::optional<std::string> old_;
};

struct Shown {
    std::string language;
    int translated = 0;  // labels whose text the catalogue changed
    std::vector<std::string> overflows;
};

// Every drawn label, measured against its box: no wider than the box, and no taller than the
// box or one line of its own font, whichever is more (a single line in a tight box keeps its
// size, in English too).
void Measure(Engine& e, Shown& shown) {
    shown.language = e.translator().language();
    TextRenderer renderer;
    ASSERT_TRUE(renderer.ok());
    for (const UiGraphicEntry& entry : LayoutCanvases(e)) {
        const auto* label = dynamic_cast<const Text*>(entry.graphic);
        if (!label || label->text.empty() || entry.alpha <= 0.0f)
            continue;
        if (e.translator().Translate(label->text) != label->text)
            ++shown.translated;
        Vector2 drawn = label->drawnSize();
        float scale = entry.canvasScale > 0.0f ? entry.canvasScale : 1.0f;
        float pixel = 1.0f / scale;
        float oneLine =
            renderer.LineHeight(static_cast<int>(std::lround(label->fontSize * scale))) / scale;
        bool wide = drawn.x > entry.rect.width + pixel;
        bool tall = drawn.y > std::max(entry.rect.height, oneLine) + pixel;
        if (wide || tall)
            shown.overflows.push_back(
                label->gameObject().name() + " \"" +
                std::string(e.translator().Translate(label->text)) +
                "\": " + std::to_string(drawn.x) + " x " + std::to_string(drawn.y) + " in " +
                std::to_string(entry.rect.width) + " x " + std::to_string(entry.rect.height));
    }
}

struct Case {
    const char* scene;
    bool winPanel;
};

TEST(TranslatedLayout, EveryLabelFitsItsBoxInGermanAndSpanishAtEachSize) {
    const Case cases[] = {
        {"MainMenu", false}, {"Library", false}, {"Nivel1", false}, {"Nivel1", true}};
    const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}, {390, 844}, {844, 390}};
    for (const char* language : {"de", "es"}) {
        LanguageForRun speak(language);
        for (auto [width, height] : sizes) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(language) + " " + c.scene + (c.winPanel ? " (won)" : "") +
                             " at " + std::to_string(width) + "x" + std::to_string(height));
                auto dir = e2e::TempDir("translated", std::string(language) + c.scene);
                AppOptions options = e2e::HeadlessRun(c.scene, dir / "data", 60, 7);
                options.width = width;
                options.height = height;
                options.noAds = true;
                options.picturesDir = (dir / "pictures").string();
                Shown shown;
                game::GameRunHooks hooks;
                hooks.onFrameStart = [&](Engine& e, long long frame) {
                    if (!c.winPanel || frame != 40)
                        return;
                    if (game::GameController* loop = e2e::PlayLoop(e); loop && loop->winUI)
                        loop->winUI->SetActive(true);
                };
                hooks.onFinish = [&](Engine& e) { Measure(e, shown); };
                ASSERT_EQ(game::RunGame(options, hooks), 0);
                EXPECT_EQ(shown.language, language);
                EXPECT_GT(shown.translated, 2) << "the screen shows translated labels";
                for (const std::string& overflow : shown.overflows)
                    ADD_FAILURE() << "overflows its box: " << overflow;
            }
        }
    }
}

TEST(TranslatedLayout, TheFontDrawsEveryCharacterOfEveryLanguage) {
    auto folders = LocaleFolders();
    auto languages = AvailableLanguages(folders);
    ASSERT_GE(languages.size(), 6u) << "English and the five catalogues built beside the tests";
    TextRenderer renderer;
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    for (const std::string& language : languages) {
        Translator translator;
        ASSERT_TRUE(translator.Load(language, folders)) << language;
        if (language != "en") {
            EXPECT_GT(translator.catalog().size(), 50u) << language;
        }
        for (std::string_view text : translator.catalog().Translations()) {
            std::u32string missing = renderer.MissingGlyphs(text);
            EXPECT_TRUE(missing.empty())
                << language << ": no glyph for U+" << std::hex
                << (missing.empty() ? 0u : unsigned(missing[0])) << " in \"" << text << "\"";
        }
    }
}

TEST(TranslatedLayout, TheMenuSwitchSpeaksTheNextLanguageAtOnceAndTheChoiceStays) {
    LanguageForRun speak("de");
    auto dir = e2e::TempDir("translated", "switch");
    // From the system's German: English, then German chosen for itself, then Spanish.
    std::ofstream(dir / "switch.txt") << "wait LanguageButton\nclick LanguageButton\n+ 5\n"
                                         "click LanguageButton\n+ 5\nclick LanguageButton\n+ 5\n";
    AppOptions options = e2e::HeadlessRun("MainMenu", dir / "data", 90);
    options.noAds = true;
    options.script = (dir / "switch.txt").string();
    std::string spoken, caption;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        spoken = e.translator().language();
        for (const UiGraphicEntry& entry : LayoutCanvases(e)) {
            const auto* label = dynamic_cast<const Text*>(entry.graphic);
            const Transform* parent = label ? label->gameObject().transform().parent() : nullptr;
            if (parent && parent->gameObject().name() == "QuitButton")
                caption = e.translator().Translate(label->text);
        }
    };
    ASSERT_EQ(game::RunGame(options, hooks), 0);
    EXPECT_EQ(spoken, "es");
    EXPECT_EQ(caption, "Salir");

    // The next run starts in the language chosen, whatever the system says.
    AppOptions again = e2e::HeadlessRun("MainMenu", dir / "data", 5);
    again.noAds = true;
    game::GameRunHooks read;
    read.onFinish = [&](Engine& e) { spoken = e.translator().language(); };
    ASSERT_EQ(game::RunGame(again, read), 0);
    EXPECT_EQ(spoken, "es");
}

}  // namespace
