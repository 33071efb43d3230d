#pragma once
// The menu's choice of language: each press of its button moves to the next of "the system's
// language" and the languages there are catalogues for, keeps the choice in the preference
// store and speaks it at once (every label is drawn again in the new language).

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"

namespace platform {
struct ComponentType;
}

namespace game {

class LanguageSwitch : public platform::ComponentBase<LanguageSwitch> {
  public:
    static constexpr const char* kTypeName = "LanguageSwitch";
    static void Bind(platform::ComponentType& t);

    // Shows the language chosen, in that language's own words.
    platform::Ref<platform::Text> label;

    void NextLanguage();

    // A language's name in its own words ("Deutsch"); the name itself when it is not known.
    static std::string OwnName(const std::string& language);

  protected:
    void OnFirstFrame() override;

  private:
    void ShowChoice();
    std::string CurrentChoice() const;
};

}  // namespace game
