/*
 * Decides at each start whether a promotion of another game is due, from a date and a first-play
 * flag kept in PlayerPrefs. Start hides the button and badge, then either returns or hands over to
 * ActiveButton, which draws a game and stores its index for ModalMeetOtherGames to read.
 */
#include "src/ads/MirelAdvertisingInternal.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"

#include <vector>

namespace Kovalto::Ads {

void MirelAdvertisingInternal::RemapRefs(const engine::RefRemapper& remap) {
    remap(iconImageBtn);
    remap(btnAdversiting);
    remap(iconNew);
}

void MirelAdvertisingInternal::Start() {
    if (btnAdversiting) btnAdversiting->SetActive(false);
    if (iconNew) iconNew->gameObject()->SetActive(false);
    datetimeNow = engine::DateTime::Now();
    std::string now = datetimeNow.ToString();
    auto stored = engine::DateTime::Parse(engine::PlayerPrefs::GetString(kDateAdvertising, now));
    // An unreadable date counts as a first play: the interval starts again from now.
    if (engine::PlayerPrefs::GetInt(kFirstGamePlay, 0) == 0 || !stored) {
        engine::PlayerPrefs::SetInt(kFirstGamePlay, 1);
        engine::PlayerPrefs::SetString(kDateAdvertising, now);
        return;
    }
    // The stored date is left alone here, so waiting time adds up across starts: with 10 minutes
    // set, 9.5 returns and exactly 10 goes on.
    if ((datetimeNow - *stored).TotalMinutes() < timeToActiveAdvertising) return;
    engine::PlayerPrefs::SetString(kDateAdvertising, now);
    ActiveButton();
}

void MirelAdvertisingInternal::ActiveButton() {
    if (!advertisingInternal) return;
    auto& games = advertisingInternal->gamesAdvertisings;
    std::vector<int> others;
    for (int i = 0; i < static_cast<int>(games.size()); ++i)
        if (games[i].packageName != engine::Application::identifier) others.push_back(i);
    if (others.empty()) {
        engine::Log::Warning("No other game to promote");
        return;
    }
    // The draw picks a slot in others, not in games: with this app at position 1 of three, others
    // is {0, 2} and slot 1 gives index 2.
    int index = others[engine::Random::Range(0, static_cast<int>(others.size()))];
    engine::PlayerPrefs::SetInt(kGameAdvertising, index);
    auto& game = games[index];
    if (game.isNew && iconNew) {
        iconNew->sprite = advertisingInternal->iconNew;
        iconNew->gameObject()->SetActive(true);
    }
    if (iconImageBtn) iconImageBtn->sprite = game.logo;
    if (btnAdversiting) btnAdversiting->SetActive(true);
}

} // namespace Kovalto::Ads
