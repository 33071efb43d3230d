#pragma once
// Why a picture could not be used, in kinds a player can act on: the log keeps the full
// technical text, the screens say which of these it was.

#include <string>

namespace platform {

enum class PictureProblem {
    None,
    Missing,          // no file at that path
    Unreadable,       // the file is there but cannot be opened or read
    NotARegularFile,  // a folder, a pipe, a device
    TooLarge,         // more bytes or pixels than a picture may have
    NotAPicture,      // no known picture format
    Damaged,          // a known format whose data the decoder refuses
    RefusedAddress,   // a scheme that is not fetched
    TimedOut,         // the download did not finish in time
    NoAnswer,         // the address did not answer or answered with an error
    Cancelled,
    TooSmall,  // too few pixels to cut into pieces
    CutFailed,
    NotShared,  // a web address whose site lets no other page use its pictures (a browser's
                // cross-origin refusal)
};

// One sentence for the player, e.g. "The picture is damaged.".
std::string PictureProblemText(PictureProblem problem);

}  // namespace platform
