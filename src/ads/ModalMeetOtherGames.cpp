/*
 * Fills the promotion window with the game whose index MirelAdvertisingInternal stored, and reacts
 * to its three buttons. Awake attaches the listeners, Start copies the game's prints, texts and
 * package name, and OpenUrl and SlideShow then work from those copies, returning early while they
 * are empty.
 */
#include "src/ads/ModalMeetOtherGames.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "src/ads/MirelAdvertisingInternal.h"
#include "src/ui/CopiedListener.h"

namespace Kovalto::Ads {

void ModalMeetOtherGames::Awake() {
    // The lambdas capture a Ref instead of a raw this, so each click first tests that the
    // component still exists.
    engine::Ref<ModalMeetOtherGames> self(this);
    if (storeButton) _storeListener = storeButton->onClick.AddListener([self] {
        if (self) self->OpenUrl();
    });
    if (previousButton) _previousListener = previousButton->onClick.AddListener([self] {
        if (self) self->SlideShow(-1);
    });
    if (nextButton) _nextListener = nextButton->onClick.AddListener([self] {
        if (self) self->SlideShow(1);
    });
}

void ModalMeetOtherGames::RemapRefs(const engine::RefRemapper& remap) {
    UI::DropCopiedListener(remap, storeButton, _storeListener);
    UI::DropCopiedListener(remap, previousButton, _previousListener);
    UI::DropCopiedListener(remap, nextButton, _nextListener);
    remap(imageModal);
    remap(logoGame);
    remap(txt_mensagem);
    remap(txt_header);
}

void ModalMeetOtherGames::Start() {
    if (!advertisingInternal) return;
    auto& games = advertisingInternal->gamesAdvertisings;
    // With nothing stored yet, the default 0 selects the first game in the list.
    int chosen = engine::PlayerPrefs::GetInt(MirelAdvertisingInternal::kGameAdvertising, 0);
    // A stored index the list no longer has (an update shortened it) shows nothing.
    if (chosen < 0 || chosen >= static_cast<int>(games.size())) {
        engine::Log::Warning("No promoted game at index " + std::to_string(chosen));
        return;
    }
    auto& game = games[chosen];
    all_sprites = game.prints;
    if (imageModal && !all_sprites.empty()) imageModal->sprite = all_sprites.front();
    if (txt_mensagem) txt_mensagem->text = game.message;
    if (txt_header) txt_header->text = game.nameGame;
    packageName = game.packageName;
}

void ModalMeetOtherGames::OpenUrl() {
    if (packageName.empty()) return;
    engine::Application::OpenURL("market://details?id=" + packageName);
}

void ModalMeetOtherGames::SlideShow(int next) {
    if (all_sprites.empty()) return;
    int count = static_cast<int>(all_sprites.size());
    // The wrap relies on steps of one: with 3 prints, 2 + 1 = 3 becomes 0 and 0 - 1 = -1 becomes
    // 2. A single print stays at 0 both ways.
    index += next;
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    engine::Log::Info("INDEX:::: " + std::to_string(index));
    if (imageModal) imageModal->sprite = all_sprites[index];
}

} // namespace Kovalto::Ads
