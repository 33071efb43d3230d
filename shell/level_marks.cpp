/*
 * Puts a badge with a tick and a time on the menu buttons of levels whose board has a stored best
 * time. Refresh pairs levels[i] with boards[i], reads the time through StoredBestTime and builds
 * the badge anew. It runs on the first frame and is also offered to UI bindings as an operation,
 * so the marks can be brought up to date later.
 */
#include "shell/level_marks.h"

#include <cmath>

#include "board/board_save.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/rect_transform.h"
#include "play/play_story.h"
#include "shell/library_widgets.h"

namespace game {

namespace w = library_widgets;

namespace {

constexpr const char* kMarkName = "FinishedMark";
constexpr float kMarkWidth = 104.0f;
constexpr float kMarkHeight = 28.0f;
constexpr float kMarkInset = 6.0f;

}  // namespace

std::optional<float> StoredBestTime(const platform::PreferenceStore& prefs,
                                    const std::string& boardName) {
    const std::optional<float> best = BoardSaveReader(prefs, boardName).BestTime();
    // Zero, negative, infinite and NaN values count as no time, so they give no mark.
    if (!best || !std::isfinite(*best) || *best <= 0.0f)
        return std::nullopt;
    return best;
}

std::string FinishedMarkText(float bestTime) {
    return "\u2713 " + DurationText(bestTime);
}

void LevelMarks::Refresh() {
    // Buttons past the end of boards have no board name: they still lose an old mark but get no
    // new one.
    const size_t count = std::min(levels.size(), boards.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        platform::GameObject* button = levels[i].get();
        if (!button)
            continue;
        // Found by its name, so refreshing twice does not stack two marks on one button.
        if (platform::Transform* old = button->transform().Find(kMarkName))
            engine().Destroy(&old->gameObject());
        const std::optional<float> best =
            i < count ? StoredBestTime(engine().prefs(), boards[i]) : std::nullopt;
        if (!best)
            continue;
        // Hung from the button's top-right corner, so it stays there however wide a screen's
        // layout makes the button.
        platform::GameObject* mark =
            w::Box(engine(), button, kMarkName, 0, 0, kMarkWidth, kMarkHeight);
        if (auto* box = mark->GetComponent<platform::RectTransform>()) {
            // With anchors and pivot all at (1, 1), the offset of (-6, -6) puts the mark's own
            // corner 6 units in from the button's top and right edges.
            box->anchorMin = box->anchorMax = box->pivot = platform::Vector2(1.0f, 1.0f);
            box->anchoredPosition = platform::Vector2(-kMarkInset, -kMarkInset);
        }
        w::Fill(mark, platform::Color(0.16f, 0.55f, 0.3f, 0.95f), false);
        w::Label(engine(), mark, "Time", 0, 0, kMarkWidth, kMarkHeight, FinishedMarkText(*best),
                 18);
    }
}

void LevelMarks::Bind(platform::ComponentType& t) {
    platform::AddField(t, "levels", &LevelMarks::levels);
    platform::AddField(t, "boards", &LevelMarks::boards);
    platform::AddOperation(t, "Refresh", &LevelMarks::Refresh);
}

}  // namespace game
