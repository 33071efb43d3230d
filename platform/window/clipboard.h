#pragma once
// The desktop's clipboard, for pasting an address into a text field and copying a room's code.

#include <string>

namespace platform {

// The clipboard's text (UTF-8); empty when there is none or no display to ask.
std::string ClipboardText();
// Puts the text on the clipboard; false when there is no display to hold it.
bool SetClipboardText(const std::string& text);

}  // namespace platform
