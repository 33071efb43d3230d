#pragma once
// Saves of the player's progress that did not reach the disk (a full or read-only disk, a
// folder in the file's place). The player is told with a toast when saving starts failing,
// and again at most once a minute while it keeps failing; each failed save is kept and tried
// again at the next save of any kind, until it succeeds.

#include <functional>
#include <string>
#include <vector>

#include "core/translatable.h"

namespace platform {

inline constexpr const char* kToastNotSaved =
    TextToTranslate("Progress couldn't be saved; trying again");
inline constexpr const char* kToastSavedAgain = TextToTranslate("Progress saved");

class SaveFailures {
  public:
    static constexpr float kRepeatSeconds = 60.0f;

    // How the player is told: a text, and whether it should stay up longer. The device's
    // services show it as a toast; without them it only reaches the log.
    using Tell = std::function<void(const char* text, bool longer)>;

    // clock: seconds of real time.
    SaveFailures(Tell tell, std::function<float()> clock)
        : tell_(std::move(tell)), clock_(std::move(clock)) {}
    void set_tell(Tell tell) { tell_ = std::move(tell); }
    // Runs after each save that reached the data folder, with its name (a retry that
    // succeeds too): where the folder is only a copy of a lasting store (the browser's), the
    // store is written then.
    void set_afterSaved(std::function<void(const std::string& what)> hook) {
        afterSaved_ = std::move(hook);
    }

    // After a save of `what` (a name for the log): saved or not. A failure keeps retry,
    // replacing an earlier one of the same name; a success drops it. Then every other save
    // still waiting is tried again.
    void Saved(const std::string& what, bool saved, std::function<bool()> retry);

    // Runs the saves still waiting once more, but the one named except.
    void RetryWaiting(const std::string& except = {});

    // Names of the saves still waiting, oldest first.
    std::vector<std::string> waiting() const;

  private:
    struct Waiting {
        std::string what;
        std::function<bool()> retry;
    };
    void Record(const std::string& what, bool saved, std::function<bool()> retry);

    Tell tell_;
    std::function<void(const std::string&)> afterSaved_;
    std::function<float()> clock_;
    std::vector<Waiting> waiting_;
    bool told_ = false;
    float toldAt_ = 0.0f;
    bool retrying_ = false;
};

}  // namespace platform
