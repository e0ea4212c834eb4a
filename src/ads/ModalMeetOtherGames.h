#pragma once
// The promotion window: the chosen game's name, message and screenshots (arrows wrap around), and
// a button that opens its store page.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ads/AdvertisingInternalScriptable.h"

#include <memory>
#include <string>
#include <vector>

namespace Kovalto::Ads {

class ModalMeetOtherGames : public engine::ComponentOf<ModalMeetOtherGames> {
public:
    std::shared_ptr<const AdvertisingInternalScriptable> advertisingInternal;
    engine::Ref<engine::Image> imageModal;
    engine::Ref<engine::Image> logoGame;
    engine::Ref<engine::Text> txt_mensagem;
    engine::Ref<engine::Text> txt_header;
    std::vector<std::shared_ptr<engine::Sprite>> all_sprites;
    std::string packageName;
    int index = 0;
    // The window's buttons, wired when it wakes.
    engine::Ref<engine::Button> storeButton;
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Button> nextButton;

    void Awake() override;
    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    // Store button: "market://details?id=" + the game's package.
    void OpenUrl();
    // Arrow buttons: next = -1 or +1.
    void SlideShow(int next);

private:
    int _storeListener = 0, _previousListener = 0, _nextListener = 0;
};

} // namespace Kovalto::Ads
