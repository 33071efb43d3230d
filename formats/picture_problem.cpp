/*
 * Gives each kind of picture problem one fixed sentence for the user, passed through
 * TextToTranslate. The text depends on the kind alone, so details such as a path or a size stay in
 * DecodedImage's error string.
 */
#include "formats/picture_problem.h"

#include "core/translatable.h"
#include "formats/picture_codec.h"

namespace platform {

std::string PictureProblemText(PictureProblem problem) {
    switch (problem) {
        case PictureProblem::None:
            return {};
        case PictureProblem::Missing:
            return TextToTranslate("There is no such file.");
        case PictureProblem::Unreadable:
            return TextToTranslate("The file can't be read.");
        case PictureProblem::NotARegularFile:
            return TextToTranslate("It is not a picture file (a folder, a pipe or a device).");
        // The sentence has its limits written out as words, so the static_assert ties them to the
        // constants: changing either one stops the build until the text is brought into line.
        case PictureProblem::TooLarge:
            // One fixed sentence, so that a catalogue can translate it whole.
            static_assert(kMaxPictureFileBytes >> 20 == 256 && kMaxImagePixels == 100'000'000);
            return TextToTranslate(
                "It is too large: more than 256 MB, or more than 100 megapixels.");
        // Covers data that matched no known signature, and another format given to DecodePNG. A
        // recognised format that fails later is reported as Damaged.
        case PictureProblem::NotAPicture:
            return TextToTranslate("It is not a picture (PNG, JPEG, WebP, GIF or BMP).");
        case PictureProblem::Damaged:
            return TextToTranslate("The picture is damaged.");
        case PictureProblem::RefusedAddress:
            return TextToTranslate(
                "That address is refused: only http://, https:// and file:// are opened.");
        case PictureProblem::TimedOut:
            return TextToTranslate("The download took too long.");
        case PictureProblem::NoAnswer:
            return TextToTranslate("The address gave no picture (no answer, or an error).");
        case PictureProblem::Cancelled:
            return TextToTranslate("The download was stopped.");
        case PictureProblem::TooSmall:
            return TextToTranslate("The picture is too small to cut into pieces.");
        case PictureProblem::CutFailed:
            return TextToTranslate("The picture could not be cut.");
        case PictureProblem::NotShared:
            return TextToTranslate(
                "That site does not let other pages use its pictures: save the picture and "
                "add it from the device.");
    }
    // Reached only by a value the switch does not name. Leaving out a default lets compilers that
    // check enum switches warn when a new kind has no sentence.
    return {};
}

}  // namespace platform
