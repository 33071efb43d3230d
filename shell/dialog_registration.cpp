#include "shell/dialog_registration.h"

#include "platform/scene/registry.h"
#include "shell/first_play_tour.h"
#include "shell/simple_dialog.h"

namespace game {

void RegisterDialogComponents() {
    using platform::AddField;
    using platform::AddOperation;
    auto& reg = platform::ComponentRegistry::Instance();

    auto& dialog = reg.Register<SimpleDialog>("SimpleDialog");
    AddField(dialog, "messageWindow", &SimpleDialog::messageWindow);
    AddField(dialog, "messageCharacter", &SimpleDialog::messageCharacter);
    AddField(dialog, "messageText", &SimpleDialog::messageText);
    AddField(dialog, "backgroundPanel", &SimpleDialog::backgroundPanel);
    AddField(dialog, "nextButton", &SimpleDialog::nextButton);
    AddField(dialog, "defaultAnimation", &SimpleDialog::defaultAnimation);
    AddField(dialog, "invertedAnimation", &SimpleDialog::invertedAnimation);
    AddField(dialog, "lineLengthLimit", &SimpleDialog::lineLengthLimit);
    AddField(dialog, "usePause", &SimpleDialog::usePause);
    AddField(dialog, "messages", &SimpleDialog::messages);
    AddField(dialog, "characters", &SimpleDialog::characters);
    AddOperation(dialog, "NextMessage", &SimpleDialog::NextMessage);
    AddOperation(dialog, "GoToMessage", &SimpleDialog::GoToMessage);
    AddOperation(dialog, "SkipDialog", &SimpleDialog::SkipDialog);

    auto& tour = reg.Register<FirstPlayTour>("FirstPlayTour");
    AddField(tour, "dialog", &FirstPlayTour::dialog);
    AddField(tour, "seenKey", &FirstPlayTour::seenKey);
    AddOperation(tour, "Skip", &FirstPlayTour::Skip);
}

}  // namespace game
