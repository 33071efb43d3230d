// The board's saved progress: the home list ("1|3|") and the position list
// ("4/-3.5/-1.25/-0.005/90|") under the keys of board/save_keys.h. Numbers are written and
// read in the invariant format, so a save reads back the same under every language.
#include <cmath>
#include <string_view>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "board/save_keys.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Vector3;

namespace {

// Calls fn for every record of a "|"-terminated list. Text after the last separator breaks
// the grammar and is reported as a damaged record.
template <class Fn>
void ForEachRecord(std::string_view text, Fn&& fn) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) {
            fn(text.substr(start), false);
            return;
        }
        fn(text.substr(start, end - start), true);
        start = end + 1;
    }
}

void WarnDamaged(const std::string& key, std::string_view record, std::string_view why) {
    platform::Log::Warning("Skipped a damaged record in the saved progress " + key + ": \"" +
                           std::string(record) + "\" (" + std::string(why) + ")");
}

// The writer never groups digits; a "," is a decimal comma from a locale-dependent save and
// would be misread as a group separator (-3,5 as -35), so such a field counts as damaged.
std::optional<float> FiniteFloat(std::string_view text) {
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    std::optional<float> v = platform::ParseFloat(text);
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

}  // namespace

void PuzzleController::SaveProgress(const std::string& _saveKey) {
    platform::PreferenceStore& prefs = engine().prefs();
    std::vector<char> moved(pieces.size(), 0);
    for (int id : movedPieces) {
        if (ValidId(id))
            moved[static_cast<size_t>(id)] = 1;
    }
    std::string home;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!moved[i]) {
            home += platform::FormatInt(static_cast<long long>(i));
            home += '|';
        }
    }
    prefs.SetString(_saveKey, std::move(home));
    if (!enablePositionSaving)
        return;

    std::string positions;
    positions.reserve(movedPieces.size() * 40);
    for (int id : movedPieces) {
        platform::Transform* t =
            ValidId(id) ? pieces[static_cast<size_t>(id)].transform.get() : nullptr;
        if (!t)
            continue;
        const Vector3 p = t->position();
        positions += platform::FormatInt(id);
        for (float v : {p.x, p.y, p.z, t->eulerAngles().z}) {
            positions += '/';
            positions += platform::FormatFloat(v);
        }
        positions += '|';
    }
    prefs.SetString(BoardSaveKeys(_saveKey).positions, std::move(positions));
}

void PuzzleController::ReadHomeList(const std::string& key, const std::string& text) {
    ForEachRecord(text, [&](std::string_view record, bool terminated) {
        if (!terminated) {
            WarnDamaged(key, record, "no closing |");
            return;
        }
        std::optional<int> id = platform::ParseInt(record);
        if (!id) {
            WarnDamaged(key, record, "not a piece id");
            return;
        }
        if (!ValidId(*id)) {
            WarnDamaged(key, record, "no such piece on this board");
            return;
        }
        ReturnPiece(*id, 0.0f);
    });
}

bool PuzzleController::ReadPositionList(const std::string& key, const std::string& text) {
    bool any = false;
    ForEachRecord(text, [&](std::string_view record, bool terminated) {
        if (!terminated) {
            WarnDamaged(key, record, "no closing |");
            return;
        }
        std::string_view fields[5];
        size_t count = 0, start = 0;
        while (count < 5) {
            size_t end = record.find('/', start);
            fields[count++] = record.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (end == std::string_view::npos) {
                start = std::string_view::npos;
                break;
            }
            start = end + 1;
        }
        if (count != 5 || start != std::string_view::npos) {
            WarnDamaged(key, record, "not five fields");
            return;
        }
        std::optional<int> id = platform::ParseInt(fields[0]);
        std::optional<float> x = FiniteFloat(fields[1]);
        std::optional<float> y = FiniteFloat(fields[2]);
        std::optional<float> z = FiniteFloat(fields[3]);
        std::optional<float> angle = FiniteFloat(fields[4]);
        if (!id || !x || !y || !z || !angle) {
            WarnDamaged(key, record, "not a number");
            return;
        }
        if (!ValidId(*id)) {
            WarnDamaged(key, record, "no such piece on this board");
            return;
        }
        MovePiece(*id, Vector3(*x, *y, *z), false, 0.0f);
        if (randomizeRotation) {
            if (platform::Transform* t = pieces[static_cast<size_t>(*id)].transform.get()) {
                Vector3 e = t->eulerAngles();
                t->set_eulerAngles(Vector3(e.x, e.y, *angle));
            }
        }
        any = true;
    });
    return any;
}

void PuzzleController::LoadProgress(const std::string& _saveKey) {
    platform::PreferenceStore& prefs = engine().prefs();
    const std::string* home = prefs.FindString(_saveKey);
    if (!home) {
        if (prefs.HasKey(_saveKey)) {
            platform::Log::Warning("Saved progress " + _saveKey + " is not text; ignored");
        } else {
            platform::Log::Info("No saved data found for: " + _saveKey);
        }
        return;
    }
    ReadHomeList(_saveKey, *home);

    const std::string positionsKey = BoardSaveKeys(_saveKey).positions;
    if (!enablePositionSaving || !prefs.HasKey(positionsKey))
        return;
    if (const std::string* positions = prefs.FindString(positionsKey)) {
        ReadPositionList(positionsKey, *positions);
    } else {
        platform::Log::Warning("Saved progress " + positionsKey + " is not text; ignored");
    }
    currentPiece = -1;
    RegisterBoardComponents();
    Invoke("TryToClampAllGroups", 0.01f);
}

void PuzzleController::ForgetProgress(const std::string& _saveKey) {
    platform::PreferenceStore& prefs = engine().prefs();
    const BoardSaveKeys keys(_saveKey);
    prefs.SetString(keys.homeList, "");
    prefs.DeleteKey(keys.positions);
}

void PuzzleController::ResetProgress(const std::string& _saveKey) {
    StopAllCoroutines();
    ForgetProgress(_saveKey);

    state = PuzzleState::None;
    currentPiece = -1;
    // A drag in progress ends too, or the next frame would move an object with no piece.
    currentObject.reset();
    currentGroup.reset();
    ungroupedPieces.clear();
    movedPieces.clear();
    overlappedPieces.clear();

    platform::Transform& board = BoardTransform();
    std::vector<platform::GameObject*> emptied;
    for (PuzzlePiece& piece : pieces) {
        platform::Transform* t = piece.transform.get();
        if (!t)
            continue;
        if (platform::Transform* parent = t->parent(); parent && parent != &board)
            emptied.push_back(&parent->gameObject());
        t->SetParent(&board, true);
        // Home is local to the board: on a board away from the origin it is not a world pose.
        t->set_localPosition(piece.startPosition);
        t->set_localRotation(piece.startRotation);
    }
    // Emptied groups leave the board at once, so that preparing it again sees only pieces.
    for (platform::GameObject* g : emptied) {
        if (g->destroyed() || g->transform().childCount() > 0)
            continue;
        if (auto* group = g->GetComponent<PuzzlePieceGroup>())
            group->puzzlePieces.clear();
        g->transform().SetParent(nullptr, true);
        engine().Destroy(g);
    }
}

}  // namespace game
