/*
 * Builds the loading screen: a canvas with a background, a title and a progress bar.
 * AddProgressBar creates the bar's fill and percentage text and returns pointers to both, which
 * BuildLoadScene passes to the LoadingBar component. The helper attaches no such component itself,
 * so its caller decides what moves the bar.
 */
#include "content/scenes/LoadScene.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/scenemanagement/LoadingBar.h"

namespace Kovalto::Content {

void BuildLoadScene() {
    auto* canvas = engine::GameObject::Create("LoadSceneCanvas");
    // The same 1080x1920 space is the basis for the positions and sizes below, such as the
    // 800-wide bar.
    canvas->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();

    auto* background = engine::GameObject::Create("Background", canvas);
    background->AddComponent<engine::RectTransform>()->Stretch();
    background->AddComponent<engine::Image>()->color = {0.09f, 0.2f, 0.42f, 1};

    auto* title = engine::GameObject::Create("Title", canvas);
    title->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 200};
    auto* titleText = title->AddComponent<engine::Text>("Carregando...");
    titleText->color = engine::Color::white();
    titleText->fontSize = 64;

    auto* barObject = engine::GameObject::Create("LoadingBar", canvas);
    barObject->AddComponent<engine::RectTransform>()->sizeDelta = {800, 60};
    auto* loadingBar = barObject->AddComponent<SceneManagement::LoadingBar>();

    // The track also serves as the text's parent here, so the percentage is placed relative to the
    // bar.
    auto parts = AddProgressBar(barObject, barObject);
    loadingBar->bar = parts.fill;
    loadingBar->percentText = parts.percent;
}

// The fill stretches over the track, while the text may hang under another object. The returned
// pointers refer to components owned by their game objects, so they must not outlive them.
ProgressBarParts AddProgressBar(engine::GameObject* track, engine::GameObject* textParent) {
    auto* fill = engine::GameObject::Create("Bar", track);
    fill->AddComponent<engine::RectTransform>()->Stretch();
    auto* image = fill->AddComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Horizontal;
    // Starts empty to agree with the "0%" text below; with a horizontal fill, 0.5 would show half
    // the width.
    image->fillAmount = 0;
    image->color = {0.98f, 0.77f, 0.13f, 1};
    // The fill is decoration, so it is kept from catching pointer input.
    image->raycastTarget = false;
    auto* percent = engine::GameObject::Create("Percent", textParent);
    // The offset of 80 down clears the loading bar, which reaches 30 below its centre at a height
    // of 60.
    percent->AddComponent<engine::RectTransform>()->anchoredPosition = {0, -80};
    auto* percentText = percent->AddComponent<engine::Text>("0%");
    percentText->color = engine::Color::white();
    return {image, percentText};
}

} // namespace Kovalto::Content
