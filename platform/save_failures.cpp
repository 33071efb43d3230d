#include "platform/save_failures.h"

#include <algorithm>

#include "core/log.h"

namespace platform {

void SaveFailures::Record(const std::string& what, bool saved, std::function<bool()> retry) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [&](const Waiting& w) { return w.what == what; });
    if (saved) {
        if (it != waiting_.end())
            waiting_.erase(it);
        if (afterSaved_)
            afterSaved_(what);
        return;
    }
    if (it != waiting_.end()) {
        it->retry = std::move(retry);
    } else {
        waiting_.push_back({what, std::move(retry)});
    }
    const float now = clock_ ? clock_() : 0.0f;
    if (!told_ || now - toldAt_ >= kRepeatSeconds) {
        told_ = true;
        toldAt_ = now;
        if (tell_)
            tell_(kToastNotSaved, true);
        else
            Log::Warning(kToastNotSaved);
    }
}

void SaveFailures::Saved(const std::string& what, bool saved, std::function<bool()> retry) {
    Record(what, saved, std::move(retry));
    // The one that just failed is not tried again at once: the next save will.
    RetryWaiting(saved ? std::string() : what);
}

void SaveFailures::RetryWaiting(const std::string& except) {
    // A retry is a save of its own and reports here again; it only records then.
    if (retrying_)
        return;
    retrying_ = true;
    std::vector<Waiting> now = waiting_;
    std::erase_if(now, [&](const Waiting& w) { return w.what == except; });
    for (Waiting& w : now) {
        const bool saved = w.retry && w.retry();
        if (saved)
            Log::Info("Saved " + w.what + " at a later try");
        Record(w.what, saved, std::move(w.retry));
    }
    retrying_ = false;
    if (told_ && waiting_.empty()) {
        // Saving works again: the player, who was told it did not, hears that it does.
        told_ = false;
        if (tell_)
            tell_(kToastSavedAgain, false);
    }
}

std::vector<std::string> SaveFailures::waiting() const {
    std::vector<std::string> names;
    for (const Waiting& w : waiting_)
        names.push_back(w.what);
    return names;
}

}  // namespace platform
