#pragma once
// The busy overlay: over the whole screen (on "CanvasLoading", order 100) or over one panel while a
// request runs. The overlay's template is "Loading".
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/LoadingComponent.h"

#include <string>
#include <utility>
#include <vector>

namespace Kovalto {

class Loading {
public:
    static constexpr const char* pathLoading = "Loading";

    static engine::GameObject* canvas();
    static engine::GameObject* loadingPrefab();
    // The full-screen instance (hidden while not loading).
    static LoadingComponent* loading();
    static std::vector<std::pair<engine::Ref<engine::RectTransform>, engine::Ref<engine::GameObject>>>&
    loadingObjects();

    static void ShowLoading();
    static void CloseLoading();
    static void ShowLoading(engine::RectTransform* rectTransform);
    static void CloseLoading(engine::RectTransform* rectTransform);
    static void SetLoadingText(const std::string& text);
    static bool isShowing();
};

} // namespace Kovalto
