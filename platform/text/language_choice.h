#pragma once
// Which language the game speaks: the player's own choice if they made one, else the first of
// the system's languages (as gettext reads them on the desktop, or the browser's list) that
// the game has a catalogue for. Plain functions of their inputs, so both targets share them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The locale variables, as the environment gives them (empty when unset).
struct LocaleEnvironment {
    std::string language;    // LANGUAGE: a colon-separated list of preferences
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};

// The game's built-in language, which needs no catalogue.
inline constexpr std::string_view kBuiltInLanguage = "en";

// "pt-br", "de_DE.UTF-8@euro" -> "pt_BR", "de_DE"; "C" and "POSIX" (with any codeset) -> "".
std::string NormalizeLanguageTag(std::string_view tag);

// The player's languages in order of preference: the list in LANGUAGE, then the locale (the
// first set of LC_ALL, LC_MESSAGES and LANG). Where gettext would ignore LANGUAGE under the C
// locale, this keeps it: LANGUAGE is always someone's explicit wish, and C.UTF-8 is the plain
// default of many systems rather than a choice of English.
std::vector<std::string> PreferredLanguages(const LocaleEnvironment& environment);
// The same from a browser's language tags ("de-DE", "es-419", ...).
std::vector<std::string> PreferredLanguages(std::span<const std::string> tags);

// The catalogue to use for the preferences, among the available ones (normalised names such as
// "es" or "pt_BR"): the first preference with a catalogue of that exact name, or of its bare
// language ("es" for "es_MX"), or else of another region of that language ("pt_BR" for
// "pt_PT"); English stops the search. kBuiltInLanguage when nothing matches.
std::string ChooseLanguage(std::span<const std::string> preferences,
                           std::span<const std::string> available);

// The language of a run: the player's own choice (a language name, or empty for "the
// system's") when there is a catalogue for it, else the system's preferences.
std::string RunLanguage(std::string_view playersChoice, std::span<const std::string> system,
                        std::span<const std::string> available);

}  // namespace platform
