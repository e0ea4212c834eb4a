#pragma once
// Help outside the tours: paged help windows (texts or pictures, browsed with previous and next,
// wrapping at both ends), a loading tip chosen at random, and the support button that opens the
// maker's support page with the game, this device and the level being played.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/backend/URLId.h"
#include "src/localization/StringID.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kovalto::Tutorials {

// The shared paging rule: index 0 = previous, 1 = next.
class PagedWindow {
public:
    std::array<engine::Ref<engine::Button>, 2> btnNav;
    int i = 0;

protected:
    // Moves by `aux`, wraps, and sets the buttons; false when there is no page to show.
    bool Move(int aux, size_t count);
    void RemapNav(const engine::RefRemapper& map) {
        map(btnNav[0]);
        map(btnNav[1]);
    }
};

class ModalTextManager : public engine::ComponentOf<ModalTextManager>, public PagedWindow {
public:
    engine::Ref<engine::Text> txtModal;
    std::vector<LocalizeLanguage::StringID> pages;

    void Awake() override;
    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override {
        map(txtModal);
        RemapNav(map);
    }
    void NextPage(int aux);

private:
    void Show();
};

class ImagesManager : public engine::ComponentOf<ImagesManager>, public PagedWindow {
public:
    engine::Ref<engine::Image> imagePage;
    std::vector<std::shared_ptr<engine::Sprite>> pages;

    void Awake() override;
    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override {
        map(imagePage);
        RemapNav(map);
    }
    void NextPage(int aux);

private:
    void Show();
};

// On a loading screen: one of the game settings' preloadMessages, or nothing when there are none.
class TipsGames : public engine::ComponentOf<TipsGames> {
public:
    engine::Ref<engine::Text> Txt_TipStatus;
    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override { map(Txt_TipStatus); }
};

class HelpButton : public engine::ComponentOf<HelpButton> {
public:
    static constexpr const char* kUrlId = "MirelHelpSupport";
    std::string game;
    Networking::URLId urlId;

    void Awake() override;
    // The entry's address with {0} the game, {1} this device's provisional id and {2} the stored
    // current level, opened in the browser.
    std::string SupportUrl() const;
    void ShowSupportEventButton();
};

} // namespace Kovalto::Tutorials
