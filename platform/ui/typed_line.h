#pragma once
// A one-line text field's editing, shared by every field the game types into.

#include <string>

namespace platform {

class InputState;

// The line after this frame's typing: the printable characters typed, Ctrl+V's paste, and
// Backspace taking one whole character however many bytes it is.
std::string EditTypedLine(const InputState& input, std::string line);
// The text up to its first line break: a pasted line often ends with one.
std::string FirstLine(std::string text);

}  // namespace platform
