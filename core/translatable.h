#pragma once
// Marks a text the player reads where it is written, so that the catalogues' template finds it
// (scripts/update_translations.py); it is translated where it is shown, in the run's language.

namespace platform {

constexpr const char* TextToTranslate(const char* text) { return text; }

}  // namespace platform
