/*
 * Builds the rate-us window: a root with the window component, two fixed texts, and a modal
 * component that receives the two answer buttons.
 */
#include "content/templates/RateUsWindow.h"

#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/remote/RateUsModal.h"
#include "src/ui/Window.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::Game;

constexpr auto T = Parts::GameText;
using Parts::AddButton;

} // namespace

GameObject* BuildRateUsWindow(GameObject* parent) {
    auto* root = GameObject::Create("RateUsModal", parent);
    // The window component gets no close button, so the ways out built here are the two buttons
    // handed to the modal.
    root->AddComponent<Manager::Window>();
    GameObject::Create("Header", root)->AddComponent<engine::Text>(T(Ids::RateUsHeader));
    GameObject::Create("Message", root)->AddComponent<engine::Text>(T(Ids::RateUsMessage));
    auto* modal = root->AddComponent<RateUsModal>();
    modal->rateButton = AddButton("RateNow", root, T(Ids::RateUsNow));
    modal->notNowButton = AddButton("NotNow", root, T(Ids::RateUsLater));
    return root;
}

} // namespace Kovalto::Content
