#pragma once
// The desktop's clipboard, for pasting an address into a text field.

#include <string>

namespace platform {

// The clipboard's text (UTF-8); empty when there is none or no display to ask.
std::string ClipboardText();

}  // namespace platform
