/*
 * Switches the banner with the life of a screen, skipping the call when advertising is not ready.
 */
#include "src/ads/AdsController.h"

#include "src/ads/AdsAPI.h"
#include "src/ads/AdsManager.h"

namespace Kovalto::Ads {
namespace {
// The initialization test comes first because the manager's banner calls throw without an adapter.
AdsManager* Manager() { return AdsAPI::IsInitialized() ? AdsManager::Instance() : nullptr; }
} // namespace

void AdsController::OnEnable() {
    if (auto* manager = Manager()) manager->HideBanner();
}

void AdsController::OnDisable() {
    if (auto* manager = Manager()) manager->ShowBanner();
}

void AdsBannerScreen::Start() {
    if (auto* manager = Manager()) manager->ShowBanner();
}

void AdsBannerScreen::OnDestroy() {
    if (auto* manager = Manager()) manager->HideBanner();
}

} // namespace Kovalto::Ads
