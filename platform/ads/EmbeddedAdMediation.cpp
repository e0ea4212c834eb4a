/*
 * Plays the part of an ad SDK inside the process, with plain canvases for ads and an AdInventory
 * that decides whether loads succeed. Requests change state or post work through Later, and the
 * events are raised from that posted work rather than inside the call that caused them. A
 * full-screen ad goes from Load to a ready flag, to Show, which uses the flag up, and then to
 * Finish or Close, which both end it through End. Banners keep their own state per unit, and
 * RefreshBannerView brings the view into line with it after a change.
 */
#include "platform/ads/EmbeddedAdMediation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

constexpr int kAdSortingOrder = 32767; // above every canvas of the app
// Below the full-screen order, so an interstitial or rewarded ad covers a banner.
constexpr int kBannerSortingOrder = 32000;
constexpr int kNoFill = 204;
constexpr int kAdNotReady = -24;
constexpr int kAdAlreadyShowing = -23;
constexpr int kDisplayFailed = -5001;

// Builds a screen-sized canvas that survives scene changes, so whoever creates one must also
// destroy it.
engine::GameObject* CreateOverlay(const std::string& name, int sortingOrder) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {static_cast<float>(engine::Screen::width()),
                                                            static_cast<float>(engine::Screen::height())};
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->sortingLayerName = "Ads";
    go->AddComponent<engine::GraphicRaycaster>();
    engine::DontDestroyOnLoad(go);
    return go;
}

engine::Text* AddText(engine::GameObject* parent, const std::string& name, const std::string& text,
                      engine::Color color) {
    auto* t = engine::GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
    t->color = color;
    return t;
}

// Accepts ASCII letters, digits and hyphens only: "ab-12" passes, while "ab_12" and an empty key
// fail.
bool ValidSdkKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

} // namespace

// A null inventory is replaced by a default one, so the other methods can use _inventory without a
// check.
EmbeddedAdMediation::EmbeddedAdMediation(std::shared_ptr<AdInventory> inventory)
    : _inventory(inventory ? std::move(inventory) : std::make_shared<AdInventory>()) {}

// The overlays outlive scene loads and have to be destroyed here. Work still posted finds its weak
// pointer expired and does nothing.
EmbeddedAdMediation::~EmbeddedAdMediation() {
    if (_showing.canvas) engine::Destroy(_showing.canvas.get());
    for (auto& [unit, view] : _bannerViews)
        if (view) engine::Destroy(view.get());
}

// Posts notify to the main thread with only a weak pointer, and locks it for the length of the
// call so that a handler cannot free the object midway. The object must be owned by a shared_ptr:
// otherwise weak_from_this is empty and the notification is silently dropped.
template <class F> void EmbeddedAdMediation::Later(F notify) {
    engine::MainThread::Post([weak = weak_from_this(), notify = std::move(notify)]() mutable {
        if (auto self = weak.lock()) notify(*self);
    });
}

// Called from the posted work, so the revenue is the inventory's value when the event is raised,
// not when the ad was requested.
AdInfo EmbeddedAdMediation::Info(const std::string& adUnitIdentifier) const {
    return AdInfo{adUnitIdentifier, "Embedded", _inventory->revenue};
}

AdFormatEvents& EmbeddedAdMediation::EventsOf(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return interstitial;
    case AdFormat::Rewarded:
        return rewarded;
    case AdFormat::Banner:
        break;
    }
    return banner;
}

// Gives the events of a format and, for interstitials, stamps the unit's last notice, from which
// Load measures its logged distance. Call it only when an event is about to be raised, or that
// distance will be wrong.
AdFormatEvents& EmbeddedAdMediation::Notify(AdFormat format, const std::string& adUnitIdentifier) {
    if (format == AdFormat::Interstitial) _lastInterstitialNotice[adUnitIdentifier] = engine::Time::unscaledTime;
    return EventsOf(format);
}

void EmbeddedAdMediation::SetSdkKey(const std::string& sdkKey) { _sdkKey = sdkKey; }

void EmbeddedAdMediation::InitializeSdk() {
    // The key is checked when the posted work runs, so one set after this call but before then
    // still counts. The event is raised for a bad key too, with the flag false.
    Later([](EmbeddedAdMediation& self) {
        self._sdkInitialized = ValidSdkKey(self._sdkKey);
        self.OnSdkInitializedEvent.Invoke(SdkConfiguration{self._sdkInitialized});
    });
}

// Records the request at once and settles it later: the inventory is read when the posted work
// runs, so turning fill off in between makes this load fail.
void EmbeddedAdMediation::Load(AdFormat format, const std::string& adUnitIdentifier) {
    double now = engine::Time::unscaledTime;
    _loads.push_back(LoadRequest{format, adUnitIdentifier, now});
    // Interstitial loads are few and paced by the app, so when asked each is logged with its distance
    // from the unit's last notice (a failure, a display); rewarded loads may retry every frame.
    if (format == AdFormat::Interstitial && _inventory->logLoads) {
        auto notice = _lastInterstitialNotice.find(adUnitIdentifier);
        std::string message = "Embedded ads: interstitial load requested";
        // A unit's first load has no earlier notice and is logged without a distance. With a
        // notice at 12.0 and now at 42.04, the text says 30.0 s.
        if (notice != _lastInterstitialNotice.end()) {
            char gap[32];
            std::snprintf(gap, sizeof gap, "%.1f", now - notice->second);
            message += std::string(", ") + gap + " s after its last notice";
        }
        engine::Log::Info(message);
    }
    Later([format, adUnitIdentifier](EmbeddedAdMediation& self) {
        // Interstitials need both switches on; the other formats depend on fill alone.
        bool fills = self._inventory->fill && (format != AdFormat::Interstitial || self._inventory->interstitials);
        auto& events = self.Notify(format, adUnitIdentifier);
        if (!fills) {
            if (format == AdFormat::Interstitial && self._inventory->logLoads)
                engine::Log::Info("Embedded ads: interstitial load failed (no fill)");
            events.OnAdLoadFailedEvent.Invoke(adUnitIdentifier, AdErrorInfo{kNoFill, "No fill"});
            return;
        }
        // The state is updated before the loaded event, so a handler that shows the ad straight
        // away finds it ready.
        switch (format) {
        case AdFormat::Interstitial:
            self._interstitialReady[adUnitIdentifier] = true;
            if (self._inventory->logLoads) engine::Log::Info("Embedded ads: interstitial loaded");
            break;
        case AdFormat::Rewarded:
            self._rewardedReady[adUnitIdentifier] = true;
            break;
        case AdFormat::Banner: {
            auto& state = self._banners[adUnitIdentifier];
            state.loaded = true;
            self.RefreshBannerView(adUnitIdentifier);
            break;
        }
        }
        events.OnAdLoadedEvent.Invoke(adUnitIdentifier, self.Info(adUnitIdentifier));
        // A banner asked for before it had loaded reports its impression here, and so does every
        // later load while it is shown.
        if (format == AdFormat::Banner && self._banners[adUnitIdentifier].shown)
            events.OnAdRevenuePaidEvent.Invoke(adUnitIdentifier, self.Info(adUnitIdentifier));
    });
}

void EmbeddedAdMediation::LoadInterstitial(const std::string& adUnitIdentifier) {
    Load(AdFormat::Interstitial, adUnitIdentifier);
}
// A unit never loaded is simply not ready, and asking does not add an entry for it.
bool EmbeddedAdMediation::IsInterstitialReady(const std::string& adUnitIdentifier) {
    auto it = _interstitialReady.find(adUnitIdentifier);
    return it != _interstitialReady.end() && it->second;
}
void EmbeddedAdMediation::ShowInterstitial(const std::string& adUnitIdentifier, const std::string&,
                                           const std::string&) {
    Show(AdFormat::Interstitial, adUnitIdentifier);
}

void EmbeddedAdMediation::LoadRewardedAd(const std::string& adUnitIdentifier) {
    Load(AdFormat::Rewarded, adUnitIdentifier);
}
bool EmbeddedAdMediation::IsRewardedAdReady(const std::string& adUnitIdentifier) {
    auto it = _rewardedReady.find(adUnitIdentifier);
    return it != _rewardedReady.end() && it->second;
}
void EmbeddedAdMediation::ShowRewardedAd(const std::string& adUnitIdentifier, const std::string&,
                                         const std::string&) {
    Show(AdFormat::Rewarded, adUnitIdentifier);
}

// Shows a full-screen ad if none is showing and the unit is ready. Each refusal is posted as a
// display-failed event, so the caller learns of it through the events and not from this call.
void EmbeddedAdMediation::Show(AdFormat format, const std::string& adUnitIdentifier) {
    auto& ready = format == AdFormat::Interstitial ? _interstitialReady : _rewardedReady;
    auto failDisplay = [this, format, adUnitIdentifier](int code, std::string message) {
        Later([format, adUnitIdentifier, code, message](EmbeddedAdMediation& self) {
            self.Notify(format, adUnitIdentifier).OnAdDisplayFailedEvent.Invoke(adUnitIdentifier, AdErrorInfo{code, message},
                                                                self.Info(adUnitIdentifier));
        });
    };
    // Tested before the ready flag is touched, so an ad refused because another is on screen stays
    // loaded for a later try.
    if (_showing.active) return failDisplay(kAdAlreadyShowing, "An ad is already showing");
    if (!ready[adUnitIdentifier]) return failDisplay(kAdNotReady, "Ad not ready");
    ready[adUnitIdentifier] = false; // an ad is shown once
    // Fails a single display and then resets itself. The ready flag is already cleared, so the
    // unit needs a new load after this failure.
    if (_failNextDisplay) {
        _failNextDisplay = false;
        return failDisplay(kDisplayFailed, "Failed to display");
    }
    auto* canvas = CreateOverlay("AdCanvas", kAdSortingOrder);
    auto* cover = engine::GameObject::Create("Cover", canvas);
    cover->AddComponent<engine::RectTransform>()->Stretch();
    cover->AddComponent<engine::Image>()->color = engine::Color::black();
    AddText(cover, "Title", "Anúncio", engine::Color::white());
    AddText(cover, "Kind", format == AdFormat::Rewarded ? "Vídeo com recompensa" : "Tela cheia",
            engine::Color::white());
    // Set at once rather than in the posted work, so IsShowing is true and a second Show is
    // refused even before the displayed event arrives.
    _showing = Showing{true, format, adUnitIdentifier, canvas->ref()};
    // Kept after the ad has ended, for RepeatReward.
    if (format == AdFormat::Rewarded) _lastRewardedUnit = adUnitIdentifier;
    Later([format, adUnitIdentifier](EmbeddedAdMediation& self) {
        auto& events = self.Notify(format, adUnitIdentifier);
        events.OnAdDisplayedEvent.Invoke(adUnitIdentifier, self.Info(adUnitIdentifier));
        events.OnAdRevenuePaidEvent.Invoke(adUnitIdentifier, self.Info(adUnitIdentifier));
    });
}

bool EmbeddedAdMediation::IsShowing() const { return _showing.active; }

// Ends the ad on screen; both callers first check that there is one.
void EmbeddedAdMediation::End(bool watched) {
    // Copied because the canvas, format and unit are still needed once _showing is cleared.
    Showing ended = _showing;
    _showing = Showing{};
    if (ended.canvas) engine::Destroy(ended.canvas.get());
    // Only a rewarded ad watched to the end earns the reward, which is posted ahead of the hidden
    // notice. An interstitial gets just the hidden notice, however it ended.
    if (watched && ended.format == AdFormat::Rewarded)
        Later([unit = ended.adUnitIdentifier](EmbeddedAdMediation& self) {
            self.rewarded.OnAdReceivedRewardEvent.Invoke(unit, AdReward{"reward", 1}, self.Info(unit));
        });
    Later([format = ended.format, unit = ended.adUnitIdentifier](EmbeddedAdMediation& self) {
        self.Notify(format, unit).OnAdHiddenEvent.Invoke(unit, self.Info(unit));
    });
}

// Ends the ad as watched, which gives the reward if it is a rewarded one. False when no ad is
// showing.
bool EmbeddedAdMediation::Finish() {
    if (!_showing.active) return false;
    End(true);
    return true;
}

// Ends the ad as not watched, so a rewarded ad is hidden without its reward. False when no ad is
// showing.
bool EmbeddedAdMediation::Close() {
    if (!_showing.active) return false;
    End(false);
    return true;
}

// Raises the reward event again for the last rewarded unit put on screen, whether or not that ad
// was watched to the end. False until a rewarded ad has been shown.
bool EmbeddedAdMediation::RepeatReward() {
    if (_lastRewardedUnit.empty()) return false;
    Later([unit = _lastRewardedUnit](EmbeddedAdMediation& self) {
        self.rewarded.OnAdReceivedRewardEvent.Invoke(unit, AdReward{"reward", 1}, self.Info(unit));
    });
    return true;
}

// Turning fill off also discards the full-screen ads already loaded, but leaves an ad on screen
// and loaded banners as they are. Turning it on again does not bring the discarded ads back: each
// unit has to load anew.
void EmbeddedAdMediation::SetFill(bool fill) {
    _inventory->fill = fill;
    if (fill) return;
    _interstitialReady.clear();
    _rewardedReady.clear();
}

// Starts the load right away, but the banner stays invisible until ShowBanner is called as well.
void EmbeddedAdMediation::CreateBanner(const std::string& adUnitIdentifier, BannerPosition position) {
    auto& state = _banners[adUnitIdentifier];
    state.created = true;
    state.position = position;
    Load(AdFormat::Banner, adUnitIdentifier);
}

void EmbeddedAdMediation::SetBannerExtraParameter(const std::string& adUnitIdentifier, const std::string& key,
                                                  const std::string& value) {
    _banners[adUnitIdentifier].extraParameters[key] = value;
}

// May come before the banner is created or visible: the colour is kept in the state and applied
// when the view is next refreshed as visible.
void EmbeddedAdMediation::SetBannerBackgroundColor(const std::string& adUnitIdentifier, engine::Color color) {
    _banners[adUnitIdentifier].backgroundColor = color;
    RefreshBannerView(adUnitIdentifier);
}

void EmbeddedAdMediation::ShowBanner(const std::string& adUnitIdentifier) {
    auto& state = _banners[adUnitIdentifier];
    bool wasShown = state.shown;
    state.shown = true;
    RefreshBannerView(adUnitIdentifier);
    // Only the change from hidden to shown reports an impression, so repeated calls add none. A
    // banner not yet loaded reports it from Load instead.
    if (!wasShown && state.loaded)
        Later([adUnitIdentifier](EmbeddedAdMediation& self) {
            self.banner.OnAdRevenuePaidEvent.Invoke(adUnitIdentifier, self.Info(adUnitIdentifier));
        });
}

// Keeps the loaded state, so ShowBanner can bring the banner back without a new load, and that
// counts as another impression.
void EmbeddedAdMediation::HideBanner(const std::string& adUnitIdentifier) {
    _banners[adUnitIdentifier].shown = false;
    RefreshBannerView(adUnitIdentifier);
}

// A sixth of the width, rounded down, but at least 50; a negative width stands for the screen's.
// So 1080 gives 180, 320 gives 53 and 240 gives 50.
float EmbeddedAdMediation::GetAdaptiveBannerHeight(float width) {
    if (width < 0) width = static_cast<float>(engine::Screen::width());
    return std::max(50.0f, std::floor(width / 6));
}

// Null for a unit that no banner call has named yet.
const EmbeddedAdMediation::BannerState* EmbeddedAdMediation::bannerState(const std::string& adUnitIdentifier) const {
    auto it = _banners.find(adUnitIdentifier);
    return it == _banners.end() ? nullptr : &it->second;
}

// A loaded banner that is shown is a strip of its adaptive height along the bottom (or top) edge.
void EmbeddedAdMediation::RefreshBannerView(const std::string& adUnitIdentifier) {
    auto& state = _banners[adUnitIdentifier];
    auto& view = _bannerViews[adUnitIdentifier];
    // All three are needed, and they can become true in any order, which is why each change calls
    // for a refresh.
    bool visible = state.created && state.loaded && state.shown;
    if (!visible) {
        if (view) view->SetActive(false);
        return;
    }
    // The view is built the first time the banner becomes visible and afterwards only switched on
    // and off.
    if (!view) {
        auto* canvas = CreateOverlay("BannerCanvas", kBannerSortingOrder);
        auto* strip = engine::GameObject::Create("Banner", canvas);
        strip->AddComponent<engine::RectTransform>();
        strip->AddComponent<engine::Image>();
        AddText(strip, "Label", "Publicidade", engine::Color::white());
        view = canvas->ref();
    }
    auto* strip = view->Find("Banner");
    auto* rect = strip->GetComponent<engine::RectTransform>();
    // Anchors and pivot share this edge, so the strip grows inward from it: up from the bottom at
    // 0, down from the top at 1. Any position other than BottomCenter goes to the top.
    float y = state.position == BannerPosition::BottomCenter ? 0.0f : 1.0f;
    rect->anchorMin = {0, y};
    rect->anchorMax = {1, y};
    rect->pivot = {0.5f, y};
    rect->anchoredPosition = {};
    // The anchors already span the full width, so 0 adds nothing to it. The height is worked out
    // again at each visible refresh, following the current screen width.
    rect->sizeDelta = {0, GetAdaptiveBannerHeight(-1)};
    strip->GetComponent<engine::Image>()->color = state.backgroundColor;
    view->SetActive(true);
}

} // namespace platform
