#pragma once
// The guided tours of the home and map screens: a canvas above the screen (below the windows, so
// a window a step opens can be used and closed) with the dimming layer, the mascot, its speech
// bubble, the pointing hand and the continue and skip buttons.
#include "src/tutorials/TutorialManager.h"

#include <string>
#include <vector>

namespace Kovalto::Content {

struct TourStep {
    engine::GameObject* element; // wrapped in a container of its own for the tour
    TutorialModals::ObjectsToShow::Type type;
    int textId; // tag "Game"
};

// Builds the tour named `objectName`; it starts by itself on its first showing.
TutorialModals::TutorialManager* BuildTour(const std::string& objectName, int initialTextId, int finalTextId,
                                           const std::vector<TourStep>& steps,
                                           engine::GameObject* settingsButton = nullptr);

} // namespace Kovalto::Content
