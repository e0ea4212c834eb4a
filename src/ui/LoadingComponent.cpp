#include "src/ui/LoadingComponent.h"

#include "engine/GameObject.h"

namespace Kovalto {

void LoadingComponent::Start() {
    // Hidden while empty; a message set later shows it.
    if (loadingText && loadingText->text.empty()) loadingText->gameObject()->SetActive(false);
}

void LoadingComponent::SetText(const std::string& msg) {
    if (!loadingText) return;
    loadingText->text = msg;
    loadingText->gameObject()->SetActive(!msg.empty());
}

} // namespace Kovalto
