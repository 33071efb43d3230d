// The board's saved progress: the home list ("1|3|") and the position list
// ("4/-3.5/-1.25/-0.005/90|"), kept with the rest of the board's saved state
// (board/board_save.h). Numbers are written and read in the invariant format, so a save reads
// back the same under every language.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "board/board_save.h"
#include "board/progress_text.h"
#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "board/table_reach.h"
#include "formats/format.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"

namespace game {

using platform::Vector3;

namespace {

void WarnDamaged(const std::string& key, const DamagedRecord& damaged) {
    platform::Log::Warning("Skipped a damaged record in the saved progress " + key + ": \"" +
                           damaged.record + "\" (" + damaged.why + ")");
}

// The pose a piece reads back after the board placed it from numbers differs from them by the
// rounding of its transform (the board's matrix, a float quaternion): a few float steps, far
// below anything a player can move.
bool SameWithinRounding(float now, float written) {
    return std::fabs(now - written) <= 1e-6f * std::max(1.0f, std::fabs(written));
}

bool SameAngleWithinRounding(float now, float written) {
    float d = std::fmod(std::fabs(now - written), 360.0f);
    return std::min(d, 360.0f - d) <= 1e-4f;
}

}  // namespace

PuzzleController::SavedPose& PuzzleController::SavedPoseOf(int id) {
    if (savedPoses_.size() != pieces.size())
        savedPoses_.assign(pieces.size(), SavedPose{});
    return savedPoses_[static_cast<size_t>(id)];
}

void PuzzleController::SaveProgress(const std::string& _saveKey) {
    BoardSave save(engine().prefs(), _saveKey);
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
    if (!enablePositionSaving) {
        save.WriteProgress(std::move(home), std::nullopt);
        return;
    }

    std::string positions;
    positions.reserve(movedPieces.size() * 40);
    for (int id : movedPieces) {
        platform::Transform* t =
            ValidId(id) ? pieces[static_cast<size_t>(id)].transform.get() : nullptr;
        if (!t)
            continue;
        Vector3 p = t->position();
        float angle = t->eulerAngles().z;
        // A piece that stays where its numbers put it keeps its numbers: read back through
        // the transform they could differ in the seventh digit, and drift a little on every
        // save and load.
        SavedPose& saved = SavedPoseOf(id);
        if (saved.known && SameAngleWithinRounding(angle, saved.angle) &&
            SameWithinRounding(p.x, saved.position.x) &&
            SameWithinRounding(p.y, saved.position.y) &&
            SameWithinRounding(p.z, saved.position.z)) {
            p = saved.position;
            angle = saved.angle;
        }
        positions += platform::FormatInt(id);
        float written[4] = {p.x, p.y, p.z, angle};
        for (float& v : written) {
            const std::string text = platform::FormatFloat(v);
            positions += '/';
            positions += text;
            // What the text reads back as, for the next save to compare with.
            v = platform::ParseFloat(text).value_or(v);
        }
        positions += '|';
        saved = {true, Vector3(written[0], written[1], written[2]), written[3]};
    }
    save.WriteProgress(std::move(home), std::move(positions));
}

std::vector<char> PuzzleController::ReadHomeList(const std::string& key, const std::string& text) {
    std::vector<DamagedRecord> damaged;
    std::vector<int> ids = ParseHomeList(text, &damaged);
    for (const DamagedRecord& d : damaged)
        WarnDamaged(key, d);
    std::vector<char> home(pieces.size(), 0);
    for (int id : ids) {
        if (!ValidId(id)) {
            WarnDamaged(key, {platform::FormatInt(id), "no such piece on this board"});
            continue;
        }
        ReturnPiece(id, 0.0f);
        home[static_cast<size_t>(id)] = 1;
    }
    return home;
}

bool PuzzleController::OnTable(const Vector3& p) const {
    // A drag keeps a piece's box inside the reach; its position (the pivot) may lie up to a
    // piece beyond. Depth only has to be a number a game could write.
    const platform::Bounds reach = TableReach();
    const platform::Bounds around(reach.center, reach.size() + 2.0f * Vector3(maxPieceSize, 0.0f));
    const float depth = 1000.0f * std::max({1.0f, std::fabs(dragOffsetZ), reach.extents.x});
    return WithinReach(p, around) && std::fabs(p.z - puzzleBounds.center.z) <= depth;
}

std::vector<int> PuzzleController::ReadPositionList(const std::string& key,
                                                    const std::string& text) {
    std::vector<DamagedRecord> damaged;
    std::vector<SavedPosition> records = ParsePositionList(text, &damaged);
    for (const DamagedRecord& d : damaged)
        WarnDamaged(key, d);
    std::vector<int> far;
    for (const SavedPosition& r : records) {
        if (!ValidId(r.id)) {
            WarnDamaged(key, {platform::FormatInt(r.id), "no such piece on this board"});
            continue;
        }
        if (!OnTable(r.position)) {
            platform::Log::Warning(
                "Saved progress " + key + ": piece " + platform::FormatInt(r.id) + " at (" +
                platform::FormatFloat(r.position.x) + ", " + platform::FormatFloat(r.position.y) +
                ", " + platform::FormatFloat(r.position.z) +
                ") lies far outside the table; put back among the loose "
                "pieces");
            far.push_back(r.id);
            continue;
        }
        MovePiece(r.id, r.position, false, 0.0f);
        if (randomizeRotation) {
            if (platform::Transform* t = pieces[static_cast<size_t>(r.id)].transform.get()) {
                Vector3 e = t->eulerAngles();
                t->set_eulerAngles(Vector3(e.x, e.y, r.angle));
            }
        }
        SavedPoseOf(r.id) = {true, r.position, r.angle};
    }
    return far;
}

void PuzzleController::ScatterLostPieces(const std::vector<int>& ids) {
    DecomposePuzzle(true, &ids);
    // A board that scatters to no side still gets them back beside its picture.
    const Vector3 mx = puzzleBounds.max(), c = puzzleBounds.center;
    for (int id : ids) {
        if (std::find(movedPieces.begin(), movedPieces.end(), id) != movedPieces.end())
            continue;
        const Vector3 beside(mx.x + decomposeOffset.x + pieces[static_cast<size_t>(id)].size.x, c.y,
                             -0.001f * static_cast<float>(id + 1));
        MovePiece(id, beside, false, 0.0f);
    }
}

void PuzzleController::LoadProgress(const std::string& _saveKey) {
    const BoardSaveReader saved(engine().prefs(), _saveKey);
    const std::string* home = saved.HomeList();
    if (!home)
        return;
    const std::vector<char> sentHome = ReadHomeList(_saveKey, *home);

    const std::string& positionsKey = saved.keys().positions;
    if (!enablePositionSaving || !saved.HasPositions())
        return;
    std::vector<int> far;
    if (const std::string* positions = saved.Positions())
        far = ReadPositionList(positionsKey, *positions);
    // Every piece is in one of the two lists when the game saves. One that is in neither (its
    // record damaged, or its place far out) would count as home without ever being put
    // there: it goes back among the loose pieces instead.
    std::vector<int> lost;
    std::string unplaced;
    for (int id = 0; id < static_cast<int>(pieces.size()); ++id) {
        if (sentHome[static_cast<size_t>(id)] ||
            std::find(movedPieces.begin(), movedPieces.end(), id) != movedPieces.end())
            continue;
        lost.push_back(id);
        if (std::find(far.begin(), far.end(), id) == far.end())
            unplaced += (unplaced.empty() ? "" : ", ") + platform::FormatInt(id);
    }
    if (!unplaced.empty()) {
        platform::Log::Warning("Saved progress " + positionsKey + ": no saved place for piece " +
                               unplaced + "; put back among the loose pieces");
    }
    if (!lost.empty())
        ScatterLostPieces(lost);
    currentPiece = -1;
    RegisterBoardComponents();
    Invoke("TryToClampAllGroups", 0.01f);
}

void PuzzleController::ForgetProgress(const std::string& _saveKey) {
    savedPoses_.clear();
    BoardSave(engine().prefs(), _saveKey).ClearPieces();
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
