/*
 * Steps through a ring of languages kept as one preference, where an empty string stands for the
 * system's own language. NextLanguage rebuilds the ring from the locale folders at each press,
 * stores the entry after the current choice, hands it to the translator and redraws the label. The
 * component keeps no copy of the choice; the label is read back from the preference store.
 */
#include "shell/language_switch.h"

#include <algorithm>

#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/text/language_choice.h"
#include "platform/text/translator.h"

namespace game {

namespace {

struct OwnNameEntry {
    const char* language;
    const char* name;
};

constexpr OwnNameEntry kOwnNames[] = {
    {"en", "English"},  {"de", "Deutsch"},  {"es", "Español"},
    {"fr", "Français"}, {"it", "Italiano"}, {"pt_BR", "Português (Brasil)"},
};

}  // namespace

void LanguageSwitch::Bind(platform::ComponentType& t) {
    using L = LanguageSwitch;
    platform::AddField(t, "label", &L::label);
    platform::AddOperation(t, "NextLanguage", &L::NextLanguage);
}

std::string LanguageSwitch::OwnName(const std::string& language) {
    for (const OwnNameEntry& entry : kOwnNames) {
        if (language == entry.language)
            return entry.name;
    }
    return language;
}

// Empty when nothing is stored; a stored tag is normalized before NextLanguage looks it up in its
// list.
std::string LanguageSwitch::CurrentChoice() const {
    const std::string* choice = engine().prefs().FindString(platform::kLanguageKey);
    return choice ? platform::NormalizeLanguageTag(*choice) : std::string();
}

void LanguageSwitch::OnFirstFrame() {
    ShowChoice();
}

void LanguageSwitch::NextLanguage() {
    std::vector<std::filesystem::path> folders = platform::LocaleFolders();
    // The system's language comes first, then every language the game speaks.
    std::vector<std::string> choices{""};
    for (const std::string& language : platform::AvailableLanguages(folders))
        choices.push_back(language);
    // With the ring "", "de", "en", a choice of "de" moves on to "en", and "en" wraps round to "".
    // A stored language that is not in the ring also leads to "".
    auto at = std::find(choices.begin(), choices.end(), CurrentChoice());
    std::string next = at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
    platform::PreferenceStore& prefs = engine().prefs();
    prefs.SetString(platform::kLanguageKey, next);
    // A failed save is only logged; the steps below still run with the value just set.
    if (!prefs.Save())
        platform::Log::Warning("The choice of language could not be saved");
    // Comes before ShowChoice, whose "System language" text goes through the translator.
    platform::ChooseRunLanguage(engine().translator(), prefs);
    ShowChoice();
}

void LanguageSwitch::ShowChoice() {
    platform::Text* text = label.get();
    if (!text)
        return;
    std::string choice = CurrentChoice();
    text->SetText(choice.empty() ? std::string(engine().translator().Translate("System language"))
                                 : OwnName(choice));
}

}  // namespace game
