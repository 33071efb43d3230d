#include "formats/picture_problem.h"

#include "formats/picture_codec.h"

namespace platform {

std::string PictureProblemText(PictureProblem problem) {
    switch (problem) {
        case PictureProblem::None:
            return {};
        case PictureProblem::Missing:
            return "There is no such file.";
        case PictureProblem::Unreadable:
            return "The file can't be read.";
        case PictureProblem::NotARegularFile:
            return "It is not a picture file (a folder, a pipe or a device).";
        case PictureProblem::TooLarge:
            return "It is too large: more than " + std::to_string(kMaxPictureFileBytes >> 20) +
                   " MB, or more than " + std::to_string(kMaxImagePixels / 1'000'000) +
                   " megapixels.";
        case PictureProblem::NotAPicture:
            return "It is not a picture (PNG, JPEG, WebP, GIF or BMP).";
        case PictureProblem::Damaged:
            return "The picture is damaged.";
        case PictureProblem::RefusedAddress:
            return "That address is refused: only http://, https:// and file:// are opened.";
        case PictureProblem::TimedOut:
            return "The download took too long.";
        case PictureProblem::NoAnswer:
            return "The address gave no picture (no answer, or an error).";
        case PictureProblem::Cancelled:
            return "The download was stopped.";
        case PictureProblem::TooSmall:
            return "The picture is too small to cut into pieces.";
        case PictureProblem::CutFailed:
            return "The picture could not be cut.";
    }
    return {};
}

}  // namespace platform
