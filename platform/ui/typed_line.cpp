/*
 * Applies one frame of keyboard input to a line of UTF-8 bytes: typed text is added first, then a
 * paste, and Backspace last, so it can take back what the same frame added.
 */
#include "platform/ui/typed_line.h"

#include "platform/scene/input.h"
#include "platform/window/clipboard.h"

namespace platform {

std::string EditTypedLine(const InputState& input, std::string line) {
    for (char c : input.typedText()) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            line += c;
    }
    const bool ctrl = input.GetKey(Key::LeftCtrl) || input.GetKey(Key::RightCtrl);
    if (ctrl && input.GetKeyDown(Key::V))
        line += ClipboardText();
    if (input.GetKeyDown(Key::Backspace) && !line.empty()) {
        size_t cut = line.size() - 1;
        // Continuation bytes look like 10xxxxxx, so the cut moves back to the lead byte: for C3 A9
        // it passes A9 and stops at C3.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
    }
    return line;
}

std::string FirstLine(std::string text) {
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

}  // namespace platform
