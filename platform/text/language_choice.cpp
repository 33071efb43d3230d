/*
 * Reduces the system's locale settings and the player's own setting to the name of one catalogue.
 * NormalizeLanguageTag brings outside tags to one spelling, so later matching is plain string
 * equality; the available names are compared as given and must already have that spelling.
 * PreferredLanguages builds the ordered list that ChooseLanguage walks, and RunLanguage tries the
 * player's choice before falling back to that walk.
 */
#include "platform/text/language_choice.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string_view LanguagePart(std::string_view tag) {
    return tag.substr(0, tag.find('_'));
}

bool Contains(std::span<const std::string> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// An empty tag is how NormalizeLanguageTag rejects its input, so rejected tags and repeats both
// drop out here and the earliest position wins.
void AddUnique(std::vector<std::string>& list, std::string tag) {
    if (!tag.empty() && !Contains(list, tag))
        list.push_back(std::move(tag));
}

}  // namespace

std::string NormalizeLanguageTag(std::string_view tag) {
    // The codeset is cut first so that "C.UTF-8" is recognised as "C" below.
    tag = tag.substr(0, tag.find_first_of(".@"));
    if (tag == "C" || tag == "POSIX")
        return {};
    std::string normal;
    bool region = false;
    for (char c : tag) {
        auto u = static_cast<unsigned char>(c);
        if (c == '-' || c == '_') {
            if (region)
                break;  // only the language and the first subtag matter for a catalogue
            region = true;
            normal.push_back('_');
        } else if (std::isalnum(u)) {
            normal.push_back(static_cast<char>(region ? std::toupper(u) : std::tolower(u)));
        } else {
            return {};
        }
    }
    // Catches tags with a missing part: "en_" and "en__US" both end up as "en_" and are rejected.
    if (normal.empty() || normal.front() == '_' || normal.back() == '_')
        return {};
    return normal;
}

std::vector<std::string> PreferredLanguages(const LocaleEnvironment& environment) {
    // The first variable that is set decides alone: with LC_ALL "C" and LANG "de_DE" the locale
    // adds nothing.
    const std::string& locale = !environment.lcAll.empty()        ? environment.lcAll
                                : !environment.lcMessages.empty() ? environment.lcMessages
                                                                  : environment.lang;
    std::vector<std::string> preferences;
    std::string_view list = environment.language;
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        AddUnique(preferences, NormalizeLanguageTag(list.substr(0, colon)));
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    AddUnique(preferences, NormalizeLanguageTag(locale));
    return preferences;
}

std::vector<std::string> PreferredLanguages(std::span<const std::string> tags) {
    std::vector<std::string> preferences;
    for (const std::string& tag : tags)
        AddUnique(preferences, NormalizeLanguageTag(tag));
    return preferences;
}

std::string ChooseLanguage(std::span<const std::string> preferences,
                           std::span<const std::string> available) {
    for (const std::string& preference : preferences) {
        std::string_view language = LanguagePart(preference);
        // Comes before the catalogue lookups, so "en_GB" gives "en" even if an "en_GB" catalogue
        // exists.
        if (language == kBuiltInLanguage)
            return std::string(kBuiltInLanguage);
        if (Contains(available, preference))
            return preference;
        if (Contains(available, language))
            return std::string(language);
        // Tried before moving to the next preference: "pt_PT" then "es" picks "pt_BR" over "es".
        // Among several regions the first in available wins.
        for (const std::string& candidate : available) {
            if (LanguagePart(candidate) == language)
                return candidate;
        }
    }
    return std::string(kBuiltInLanguage);
}

std::string RunLanguage(std::string_view playersChoice, std::span<const std::string> system,
                        std::span<const std::string> available) {
    std::string choice = NormalizeLanguageTag(playersChoice);
    // Only an exact name counts here: a choice of "es_MX" with just "es" available is passed over
    // for the system's list.
    if (!choice.empty() && (choice == kBuiltInLanguage || Contains(available, choice)))
        return choice;
    return ChooseLanguage(system, available);
}

}  // namespace platform
