/*
 * Runs the paged help windows, the loading tip and the support button. In both pagers a click on a
 * navigation button goes through the listener set by BindNav to NextPage, where Move changes the
 * shared index and Show then puts that page on screen. The tip is drawn once, in Start, while the
 * support address is built anew on each click.
 */
#include "src/tutorials/HelpPages.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/core/GameSettings.h"
#include "src/storage/MirelData.h"

#include <random>

namespace Kovalto::Tutorials {
namespace {

template <class Pager> void BindNav(Pager* pager) {
    engine::Ref<Pager> self(pager);
    // Button 0 steps by -1 and button 1 by +1; a button that is not set is passed over.
    for (int k = 0; k < 2; ++k)
        if (auto* b = pager->btnNav[k].get())
            b->onClick.AddListener([self, aux = k == 0 ? -1 : 1] {
                if (self) self->NextPage(aux);
            });
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

} // namespace

// With three pages, a step of 1 from index 2 gives 3 and wraps to 0, and a step of -1 from 0 gives
// -1 and wraps to 2. Overshoot lands on the end page, whatever its size.
bool PagedWindow::Move(int aux, size_t count) {
    // A window without pages shows nothing rather than reach for a page it does not have.
    if (count == 0) return false;
    // Signed, because i can be -1 at the comparison below.
    int last = static_cast<int>(count) - 1;
    i += aux;
    if (i > last) i = 0;
    if (i < 0) i = last;
    if (i == 0) {
        SetShown(btnNav[0], false);
    } else if (i == last) {
        SetShown(btnNav[1], false);
    } else {
        SetShown(btnNav[0], true);
        SetShown(btnNav[1], true);
    }
    return true;
}

void ModalTextManager::Awake() {
    BindNav(this);
}

void ModalTextManager::Start() {
    i = 0;
    Show();
}

void ModalTextManager::NextPage(int aux) {
    if (Move(aux, pages.size())) Show();
}

void ModalTextManager::Show() {
    // The negative test comes first, so the cast never sees a negative index. With no pages, Start
    // ends here and the text stays as it was.
    if (i < 0 || static_cast<size_t>(i) >= pages.size() || !txtModal) return;
    txtModal->text = pages[static_cast<size_t>(i)].GetString();
}

void ImagesManager::Awake() {
    BindNav(this);
}

void ImagesManager::Start() {
    Show();
}

void ImagesManager::NextPage(int aux) {
    if (Move(aux, pages.size())) Show();
}

void ImagesManager::Show() {
    if (i < 0 || static_cast<size_t>(i) >= pages.size() || !imagePage) return;
    imagePage->sprite = pages[static_cast<size_t>(i)];
}

void TipsGames::Start() {
    const auto& tips = GameSettings::Instance().preloadMessages;
    if (tips.empty()) {
        if (Txt_TipStatus) Txt_TipStatus->gameObject()->SetActive(false);
        return;
    }
    // A stream of its own: a tip must not move the seeded draws the game's ads and rewards follow.
    static std::mt19937 stream{std::random_device{}()};
    // Both bounds are inclusive, hence the -1: three tips draw 0, 1 or 2. The early return above
    // keeps the range from being empty.
    int pick = std::uniform_int_distribution<int>(0, static_cast<int>(tips.size()) - 1)(stream);
    auto tip = tips[static_cast<size_t>(pick)].get<LocalizeLanguage::StringID>();
    if (Txt_TipStatus) Txt_TipStatus->text = tip.GetString();
}

void HelpButton::Awake() {
    // SupportUrl looks its address up by this tag and id, so Awake has to run before it.
    urlId.tag = "API";
    urlId.id = kUrlId;
    engine::Ref<HelpButton> self(this);
    if (auto* b = GetComponent<engine::Button>())
        b->onClick.AddListener([self] {
            if (self) self->ShowSupportEventButton();
        });
}

std::string HelpButton::SupportUrl() const {
    // Each value is escaped as URL data, so none can change what the address asks for.
    return urlId.GetURLFormat(game, Data::MirelData::ProvisionalDeviceID(), Data::MirelData::CurrentLevel());
}

void HelpButton::ShowSupportEventButton() {
    // Built at the click, so the address carries the level stored at that moment.
    std::string url = SupportUrl();
    if (url.empty()) {
        engine::Log::Error("The support page has no address");
        return;
    }
    engine::Application::OpenURL(url);
}

} // namespace Kovalto::Tutorials
