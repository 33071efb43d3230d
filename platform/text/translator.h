#pragma once
// The language the game speaks in this run: its catalogue, its plural rule and the way it
// writes numbers. The engine holds one; the labels read their texts through it as they are
// drawn, and code that builds a text from parts translates the pattern first.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/language_choice.h"
#include "platform/text/local_numbers.h"
#include "platform/text/message_catalog.h"

namespace platform {

class Translator {
  public:
    Translator() = default;

    // The language's normalised name ("en", "es", "pt_BR").
    const std::string& language() const { return language_; }
    // Counts the changes of language, so pictures of texts know to be made again.
    std::uint64_t revision() const { return revision_; }

    void Use(std::string language, MessageCatalog catalog);
    // Back to the built-in English.
    void UseBuiltIn();
    // Reads "<language>.mo" from the first of the folders that has it and speaks that
    // language; on failure logs the reason and speaks English. English needs no file.
    bool Load(const std::string& language, std::span<const std::filesystem::path> folders);

    std::string_view Translate(std::string_view msgid) const { return catalog_.Translate(msgid); }
    std::string_view TranslatePlural(std::string_view singular, std::string_view plural,
                                     std::uint64_t n) const {
        return catalog_.TranslatePlural(singular, plural, n);
    }
    const NumberStyle& numbers() const { return numbers_; }
    const MessageCatalog& catalog() const { return catalog_; }

  private:
    std::string language_ = "en";
    MessageCatalog catalog_;
    NumberStyle numbers_;
    std::uint64_t revision_ = 0;
};

class PreferenceStore;

// The locale variables of this process (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
LocaleEnvironment ProcessLocaleEnvironment();

// The preference-store key of the player's choice of language ("" or absent: the system's).
inline constexpr const char* kLanguageKey = "Language";

// Where the game's catalogues are: beside the program (a build folder), then beside the assets
// of an installed game (share/jigsaw/locale).
std::vector<std::filesystem::path> LocaleFolders();
// The languages there are catalogues for in those folders, English first.
std::vector<std::string> AvailableLanguages(std::span<const std::filesystem::path> folders);

// Speaks the run's language: the player's choice kept in the store when there is a catalogue
// for it, else the system's.
void ChooseRunLanguage(Translator& translator, const PreferenceStore& prefs);

}  // namespace platform
