/*
 * Reads a JSON table of levels and writes it into two scene documents, so that the level scene and
 * the menu follow one list. ReadLevelTable checks the entries and returns them in level order;
 * WriteLevelSceneFields and WriteMenuSceneFields turn them into objects, buttons and the parallel
 * lists on the ControlJuego component; SceneText makes the text of a scene. Objects are numbered
 * from 1 while indexes run from 0, and references are built from those numbered names. Failures
 * come back as false or an empty optional, with a reason in the caller's string if one is given.
 */
#include "shell/level_table.h"

#include <cstddef>
#include <utility>

#include "platform/files.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The menu's level buttons stand in rows of four, centred, from the top row down.
constexpr int kButtonsPerRow = 4;
// Steps run from one button to the next: with buttons 250 wide and 190 high, 30 units stay free
// between columns and 15 between rows.
constexpr int kButtonStepX = 280;
constexpr int kButtonStepY = 205;
constexpr int kFirstRowY = 85;
constexpr int kButtonWidth = 250;
constexpr int kButtonHeight = 190;
// Where a board lies in the level scene before the play loop scatters it.
const Json kBoardPosition = Json::array({-4, 2.7, 0});

// Turns an index from 0 into a name from 1: "Board" with index 0 gives "Board1".
std::string Numbered(const char* name, size_t index) {
    return name + std::to_string(index + 1);
}

// Returns false so that a caller can give the reason and leave in one statement; error may be
// null.
bool Fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

// The top-level object `name` of the scene, or null.
Json* RootObject(Json& scene, const std::string& name) {
    // Presence is tested first because operator[] on a JSON object that can be changed would add
    // the missing key.
    if (!scene.contains("objects") || !scene["objects"].is_array())
        return nullptr;
    for (Json& object : scene["objects"]) {
        if (object.is_object() && object.value("name", "") == name)
            return &object;
    }
    return nullptr;
}

Json* Child(Json& object, const std::string& name) {
    if (!object.contains("children"))
        return nullptr;
    for (Json& child : object["children"]) {
        if (child.value("name", "") == name)
            return &child;
    }
    return nullptr;
}

// The fields of ControlJuego on the scene's ControlJuego object, or null.
Json* LevelScreenFields(Json& scene) {
    Json* object = RootObject(scene, "ControlJuego");
    if (!object || !object->contains("components"))
        return nullptr;
    for (Json& component : (*object)["components"]) {
        // A component without "fields" gets a null one here, which turns into an object when the
        // first list is assigned into it.
        if (component.value("type", "") == "ControlJuego")
            return &component["fields"];
    }
    return nullptr;
}

// The object may be given by a plain name, as for "Board1", or by a path such as
// "Canvas/Levels/Level1".
Json Reference(const std::string& object, const char* component) {
    return Json{{"object", object}, {"component", component}};
}

Json Rect(Json fields) {
    return Json{{"type", "RectTransform"}, {"fields", std::move(fields)}};
}

// "3 x 2", with " · timed" and " · turning" as they apply.
std::string NotesOf(const LevelEntry& level) {
    std::string notes = std::to_string(level.cols) + " x " + std::to_string(level.rows);
    // A countdown of 0 or less adds nothing; 3 columns, 2 rows and a countdown of 60 without
    // turning read "3 x 2 · timed".
    if (level.countdown > 0.0)
        notes += " \u00b7 timed";
    if (level.turning)
        notes += " \u00b7 turning";
    return notes;
}

Json LevelButton(const LevelEntry& level, size_t index) {
    const std::string name = Numbered("Level", index);
    const int column = static_cast<int>(index) % kButtonsPerRow;
    const int row = static_cast<int>(index) / kButtonsPerRow;
    // Multiplying before halving keeps the row centred in whole numbers: columns 0 to 3 stand at
    // -420, -140, 140 and 420.
    const int x = (2 * column - (kButtonsPerRow - 1)) * kButtonStepX / 2;
    // Rows go downwards: 85, then -120, then -325.
    const int y = kFirstRowY - row * kButtonStepY;
    // Shared by Picture and Lock, so the lock covers exactly the picture's area.
    const Json picture = Json{{"anchoredPosition", {0, 18}}, {"sizeDelta", {224, 136}}};
    // One press makes two calls: ClickCarga, listed first, takes the level's number counted from
    // 1, and PlayClick takes no argument.
    Json onClick = Json::array({
        Json{{"target", "ControlJuego"},
             {"component", "ControlJuego"},
             {"operation", "ClickCarga"},
             {"argument", static_cast<int>(index) + 1}},
        Json{{"target", "MainMenu"}, {"component", "MainMenu"}, {"operation", "PlayClick"}},
    });
    // Anchors from (0, 0) to (1, 1) with no added size stretch the veil over the whole Lock box.
    // Neither the veil nor the padlock is a raycast target, so they don't take presses meant for
    // the button.
    Json veil =
        Json{{"name", "Veil"},
             {"components",
              {Rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}),
               Json{{"type", "Image"},
                    {"fields", {{"color", {0.02, 0.03, 0.05, 0.6}}, {"raycastTarget", false}}}}}}};
    Json padlock =
        Json{{"name", "Padlock"},
             {"components",
              {Rect({{"sizeDelta", {84, 84}}}),
               Json{{"type", "Image"},
                    {"fields", {{"sprite", "pictures/lock.png"}, {"raycastTarget", false}}}}}}};
    auto text = [](const char* object, Json place, std::string words, int size, Json color) {
        return Json{{"name", object},
                    {"components",
                     {Rect(std::move(place)), Json{{"type", "Text"},
                                                   {"fields",
                                                    {{"text", std::move(words)},
                                                     {"fontSize", size},
                                                     {"color", std::move(color)}}}}}}};
    };
    // The button is written as not interactable. Its targetGraphic path must match the place where
    // WriteMenuSceneFields hangs it, under Canvas/Levels.
    return Json{
        {"name", name},
        {"components",
         {Rect({{"anchoredPosition", {x, y}}, {"sizeDelta", {kButtonWidth, kButtonHeight}}}),
          Json{{"type", "Image"}, {"fields", {{"color", {0.1, 0.14, 0.2, 0.92}}}}},
          Json{{"type", "Button"},
               {"fields",
                {{"targetGraphic", "Canvas/Levels/" + name},
                 {"onClick", std::move(onClick)},
                 {"interactable", false}}}}}},
        {"children",
         {Json{{"name", "Picture"},
               {"components",
                {Rect(picture), Json{{"type", "Image"},
                                     {"fields",
                                      {{"sprite", level.picture},
                                       {"raycastTarget", false},
                                       {"preserveAspect", true}}}}}}},
          text("Caption", {{"anchoredPosition", {0, -66}}, {"sizeDelta", {240, 28}}},
               "Level " + std::to_string(index + 1), 24, {1, 1, 1, 1}),
          text("Notes", {{"anchoredPosition", {0, -86}}, {"sizeDelta", {240, 20}}}, NotesOf(level),
               16, {0.8, 0.85, 0.9, 1}),
          Json{{"name", "Lock"},
               {"components", {Rect(picture)}},
               {"children", {std::move(veil), std::move(padlock)}}}}}};
}

// The height of a box's RectTransform (its sizeDelta), 0 when it has none.
int BoxHeight(const Json& object) {
    for (const Json& c : object.value("components", Json::array())) {
        if (c.value("type", "") == "RectTransform" && c.contains("fields") &&
            c["fields"].contains("sizeDelta") && c["fields"]["sizeDelta"].size() == 2 &&
            c["fields"]["sizeDelta"][1].is_number())
            return c["fields"]["sizeDelta"][1].get<int>();
    }
    return 0;
}

// True for "<prefix><digits>".
bool IsNumbered(const std::string& name, const std::string& prefix) {
    // The name must be longer than the prefix: "Board12" passes, while "Board", "BoardFrame" and
    // "Board1b" don't, so objects with such names are kept when the levels are replaced.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

// Fills level only after all the checks have passed, so the conversions at the end can't meet a
// wrong type.
bool ReadEntry(const Json& item, size_t index, LevelEntry& level, std::string* error) {
    const std::string where = "level " + std::to_string(index + 1);
    if (!item.is_object())
        return Fail(error, where + " is not an object");
    // Pairs a key with one of the library's type tests. The presence test must come first, since
    // operator[] on a const object requires the key to exist.
    auto has = [&](const char* key, bool (Json::*kind)() const noexcept) {
        return item.contains(key) && (item[key].*kind)();
    };
    if (!has("board", &Json::is_string) || !has("picture", &Json::is_string))
        return Fail(error, where + " needs \"board\" and \"picture\" paths");
    // Both numbers must be written as integers: [3, 2] passes, [3.0, 2] doesn't. The countdown and
    // camera size below may be either kind of number.
    if (!has("grid", &Json::is_array) || item["grid"].size() != 2 ||
        !item["grid"][0].is_number_integer() || !item["grid"][1].is_number_integer())
        return Fail(error, where + " needs \"grid\": [columns, rows]");
    if (!has("turning", &Json::is_boolean))
        return Fail(error, where + " needs \"turning\": true or false");
    if (!has("countdown", &Json::is_number) || !has("cameraSize", &Json::is_number))
        return Fail(error, where + " needs \"countdown\" and \"cameraSize\" numbers");
    level.board = item["board"].get<std::string>();
    level.picture = item["picture"].get<std::string>();
    level.cols = item["grid"][0].get<int>();
    level.rows = item["grid"][1].get<int>();
    level.turning = item["turning"].get<bool>();
    level.countdown = item["countdown"].get<double>();
    level.cameraSize = item["cameraSize"].get<double>();
    return true;
}

}  // namespace

std::optional<std::vector<LevelEntry>> ReadLevelTable(const std::filesystem::path& file,
                                                      std::string* error) {
    auto text = platform::ReadTextFile(file, error);
    if (!text)
        return std::nullopt;
    // The false turns exceptions off, so broken JSON comes back as a discarded value, which the
    // next test catches.
    const Json root = Json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("levels") ||
        !root["levels"].is_array()) {
        Fail(error, file.string() + " is not a table of levels ({\"levels\": [...]})");
        return std::nullopt;
    }
    std::vector<LevelEntry> levels;
    for (const Json& item : root["levels"]) {
        LevelEntry level;
        // levels.size() is this entry's own index, since the ones before it are already in. One
        // bad entry gives up the whole table; an empty list is accepted and gives an empty vector.
        if (!ReadEntry(item, levels.size(), level, error))
            return std::nullopt;
        levels.push_back(std::move(level));
    }
    return levels;
}

// Replaces the scene's numbered Board and Background objects and the per-level lists on
// ControlJuego. The fields pointer leads into an entry of objects, so the lists are stored through
// it before the rebuild moves those entries. When there is no ControlJuego component the scene is
// left unchanged.
bool WriteLevelSceneFields(const std::vector<LevelEntry>& levels, Json& scene, std::string* error) {
    Json* fields = LevelScreenFields(scene);
    if (!fields)
        return Fail(error, "the level scene has no ControlJuego object");
    Json boards = Json::array(), backgrounds = Json::array();
    Json nivelpuzzle = Json::array(), imagenes = Json::array(), tamanocam = Json::array(),
         tiempos = Json::array(), foto = Json::array();
    // One pass fills the lists together, so position i in each belongs to the same level.
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelEntry& level = levels[i];
        const std::string board = Numbered("Board", i), background = Numbered("Background", i);
        boards.push_back(Json{{"name", board},
                              {"prefab", level.board},
                              {"active", false},
                              {"transform", {{"position", kBoardPosition}}}});
        backgrounds.push_back(
            Json{{"name", background},
                 {"active", false},
                 {"components",
                  {Json{{"type", "SpriteRenderer"}, {"fields", {{"sprite", level.picture}}}}}}});
        nivelpuzzle.push_back(Reference(board, "PuzzleController"));
        imagenes.push_back(Reference(background, "SpriteRenderer"));
        tamanocam.push_back(level.cameraSize);
        tiempos.push_back(level.countdown);
        foto.push_back(level.picture);
    }
    (*fields)["nivelpuzzle"] = std::move(nivelpuzzle);
    (*fields)["ImagenesPuzzle"] = std::move(imagenes);
    (*fields)["tamanocam"] = std::move(tamanocam);
    (*fields)["tiempos"] = std::move(tiempos);
    (*fields)["foto"] = std::move(foto);

    // The levels' objects take the place of the ones there were, boards before backgrounds.
    Json& objects = scene["objects"];
    Json kept = Json::array();
    // The place for the new objects, counted among the kept ones; npos until the first old one is
    // met. From Camera, Board1, Background1, Light, kept becomes Camera, Light and at is 1, so the
    // new objects land between the two.
    size_t at = std::string::npos;
    for (Json& object : objects) {
        const std::string name = object.value("name", "");
        if (IsNumbered(name, "Board") || IsNumbered(name, "Background")) {
            if (at == std::string::npos)
                at = kept.size();
            continue;
        }
        // Moved rather than copied; the emptied entries left in the old array are overwritten when
        // placed is assigned.
        kept.push_back(std::move(object));
    }
    // The scene had no numbered objects, so the new ones go to the end.
    if (at == std::string::npos)
        at = kept.size();
    Json placed = Json::array();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i == at) {
            for (Json& o : boards)
                placed.push_back(std::move(o));
            for (Json& o : backgrounds)
                placed.push_back(std::move(o));
        }
        placed.push_back(std::move(kept[i]));
    }
    // The loop ends before i can equal kept.size(), so a place after the last kept object, or an
    // empty kept list, is handled here.
    if (at == kept.size()) {
        for (Json& o : boards)
            placed.push_back(std::move(o));
        for (Json& o : backgrounds)
            placed.push_back(std::move(o));
    }
    objects = std::move(placed);
    return true;
}

// The container and the room for the rows are checked before the buttons and lists are replaced.
// The children of Canvas/Levels are replaced as a whole, so other objects placed there are not
// kept.
bool WriteMenuSceneFields(const std::vector<LevelEntry>& levels, Json& scene, std::string* error) {
    Json* fields = LevelScreenFields(scene);
    if (!fields)
        return Fail(error, "the menu scene has no ControlJuego object");
    Json* canvas = RootObject(scene, "Canvas");
    Json* container = canvas ? Child(*canvas, "Levels") : nullptr;
    if (!container)
        return Fail(error, "the menu scene has no Canvas/Levels object");
    // The rows of buttons the box holds, from the top; more would lie over what the menu
    // shows below it.
    const int rows = static_cast<int>((levels.size() + kButtonsPerRow - 1) / kButtonsPerRow);
    // The first row takes 190 and each further one 205: a height of 600 gives (600 - 190) / 205 +
    // 1 = 3 rows, 599 gives only 2. Nine levels round up to 3 rows, so they fit the first box and
    // are refused for the second.
    const int rowsHeld = (BoxHeight(*container) - kButtonHeight) / kButtonStepY + 1;
    if (rows > rowsHeld) {
        return Fail(error, std::to_string(levels.size()) + " levels need " + std::to_string(rows) +
                               " rows of buttons; Canvas/Levels holds " + std::to_string(rowsHeld) +
                               " (make it taller and move what lies below it)");
    }
    Json buttons = Json::array(), botones = Json::array(), locks = Json::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        // Has to agree with the name LevelButton gives the object, or the references below would
        // not lead to it.
        const std::string path = "Canvas/Levels/" + Numbered("Level", i);
        buttons.push_back(LevelButton(levels[i], i));
        botones.push_back(Reference(path, "Button"));
        // Locks are listed as bare paths to objects, not as pairs of object and component.
        locks.push_back(path + "/Lock");
    }
    (*container)["children"] = std::move(buttons);
    (*fields)["botonesMenu"] = std::move(botones);
    (*fields)["imagenesMenu"] = std::move(locks);
    return true;
}

std::string SceneText(const Json& scene) {
    return scene.dump(1, ' ', true) + "\n";
}

}  // namespace game
