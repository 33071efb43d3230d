#pragma once
// The keys a preference store holds for one board, found by their names rather than by the
// list the game knows: the board's name itself and every key that starts with it and "_".

#include <string>
#include <vector>

#include "platform/prefs.h"

namespace test_support {

inline std::vector<std::string> StoredKeysOfBoard(const platform::PreferenceStore& prefs,
                                                  const std::string& board) {
    std::vector<std::string> found;
    for (const std::string& key : prefs.Keys()) {
        if (key == board || key.rfind(board + "_", 0) == 0)
            found.push_back(key);
    }
    return found;
}

}  // namespace test_support
