/*
 * Shows a loading overlay over the whole screen or in place of one panel. The full-screen overlay
 * is a single instance, built on first use and from then on just shown and hidden, while each
 * panel gets its own instance that is destroyed on closing. The shared state pairs each covered
 * panel with its overlay, so ShowLoading for a panel must be followed by CloseLoading with that
 * same panel to bring it back.
 */
#include "src/ui/Loading.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/ui/Image.h"
#include "src/ui/OverlayCanvas.h"
#include "src/ui/WindowTemplates.h"

#include <algorithm>
#include <stdexcept>

namespace Kovalto {
namespace {

using Overlays = std::vector<std::pair<engine::Ref<engine::RectTransform>, engine::Ref<engine::GameObject>>>;

// Objects are held by Ref, so one that was destroyed elsewhere reads as empty; the canvas and the
// full-screen instance are then built again on next use.
struct State {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<LoadingComponent> loading;
    Overlays overlays;
};

State& S() {
    static engine::ResetStatic<State> state;
    return state.Get();
}

// Gives end() when the panel has no overlay. Dropping old entries can shift the others, so use the
// iterator before calling this again.
Overlays::iterator FindOverlay(engine::RectTransform* panel) {
    auto& list = S().overlays;
    // Overlays of destroyed panels count as absent.
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return !e.first; }), list.end());
    return std::find_if(list.begin(), list.end(), [&](auto& e) { return e.first.get() == panel; });
}

} // namespace

engine::GameObject* Loading::canvas() {
    auto& s = S();
    if (!s.canvas) s.canvas = UI::OverlayCanvas::Create("CanvasLoading", {100, "UI", true})->ref();
    return s.canvas.get();
}

// Throws when the template can't be used, so callers take the result without testing it for null.
engine::GameObject* Loading::loadingPrefab() {
    engine::GameObject* prefab = UI::WindowTemplates::Get(pathLoading);
    if (!prefab || !prefab->GetComponent<LoadingComponent>())
        throw std::runtime_error(
            "The loading template \"Loading\" does not exist or has no LoadingComponent.");
    return prefab;
}

LoadingComponent* Loading::loading() {
    auto& s = S();
    if (!s.loading) {
        auto* go = UI::WindowTemplates::CreateHidden(loadingPrefab(), canvas());
        if (auto* rect = go->GetComponent<engine::RectTransform>()) rect->Stretch();
        s.loading = engine::Ref<LoadingComponent>(go->GetComponent<LoadingComponent>());
    }
    return s.loading.get();
}

Overlays& Loading::loadingObjects() {
    return S().overlays;
}

void Loading::ShowLoading() {
    LoadingComponent* l = loading();
    // Clears text left over from an earlier request before the overlay appears; SetLoadingText
    // therefore has to come after this call.
    l->SetText("");
    l->gameObject()->SetActive(true);
}

void Loading::CloseLoading() {
    LoadingComponent* l = loading();
    l->SetText("");
    l->gameObject()->SetActive(false);
}

// Reads the stored Ref and not loading(), so asking doesn't build the overlay. Overlays on single
// panels don't count.
bool Loading::isShowing() {
    auto& s = S();
    return s.loading && s.loading->gameObject()->activeSelf();
}

void Loading::SetLoadingText(const std::string& text) {
    loading()->SetText(text);
}

void Loading::ShowLoading(engine::RectTransform* panel) {
    if (!panel) return;
    if (FindOverlay(panel) != S().overlays.end()) {
        engine::Log::Warning("This loading object already exists!");
        return;
    }
    engine::GameObject* panelObject = panel->gameObject();
    auto* go = UI::WindowTemplates::CreateHidden(loadingPrefab(), panelObject->parent());
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) rect = go->AddComponent<engine::RectTransform>();
    // The overlay is a sibling of the panel and copies its layout, so it takes up the same place
    // in the parent.
    rect->anchorMin = panel->anchorMin;
    rect->anchorMax = panel->anchorMax;
    rect->anchoredPosition = panel->anchoredPosition;
    rect->sizeDelta = panel->sizeDelta;
    rect->pivot = panel->pivot;
    // Over a panel the overlay's own background is made clear.
    if (auto* background = go->GetComponent<engine::Image>()) background->color.a = 0;
    go->SetActive(true);
    // Hiding the panel doesn't hide the overlay, because they share a parent and neither contains
    // the other.
    panelObject->SetActive(false);
    S().overlays.emplace_back(engine::Ref<engine::RectTransform>(panel), go->ref());
}

void Loading::CloseLoading(engine::RectTransform* panel) {
    // A null panel is treated like one without an overlay: a warning and nothing else.
    auto it = panel ? FindOverlay(panel) : S().overlays.end();
    if (it == S().overlays.end()) {
        engine::Log::Warning("This loading object no exists!");
        return;
    }
    // Even if the overlay itself is already gone, the panel is shown again and its entry removed.
    if (it->second) {
        it->second->SetActive(false);
        engine::Destroy(it->second.get());
    }
    panel->gameObject()->SetActive(true);
    S().overlays.erase(it);
}

} // namespace Kovalto
