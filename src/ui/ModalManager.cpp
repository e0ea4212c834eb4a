/*
 * Turns the configured page groups into one linked list and shows one page of it at a time.
 * BuildPainels fills painels and joins each page to its neighbours; SetPainel closes the others,
 * shows the chosen page, saves its index if asked, and updates the buttons before telling
 * listeners. Enabling starts this for OnAwake modals, while OnScript modals wait for a caller.
 * Since ShowModal may open another instance, callers continue with the modal it returns.
 */
#include "src/ui/ModalManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "src/ui/CopiedListener.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <algorithm>

namespace Kovalto::Manager {
void ModalManager::Awake() {
    // The listeners hold a reference and test it, so a click after the modal is gone does nothing.
    engine::Ref<ModalManager> self(this);
    if (nextButton)
        _nextListener = nextButton->onClick.AddListener([self] {
            if (self) self->NextPainel();
        });
    if (previousButton)
        _previousListener = previousButton->onClick.AddListener([self] {
            if (self) self->PreviousPainel();
        });
}

void ModalManager::RemapRefs(const engine::RefRemapper& map) {
    // Awake's listeners point at this instance, so their ids go along with the buttons; a copy
    // adds its own when it wakes.
    UI::DropCopiedListener(map, nextButton, _nextListener);
    UI::DropCopiedListener(map, previousButton, _previousListener);
    map(headerText);
    map(currentModalPainel);
    for (auto& group : painelsTypes)
        map.All(group.modalPainels);
    map.All(painels);
}

void ModalManager::OnEnable() {
    if (isLocalizeId && headerText) headerText->text = stringID.GetString();
    if (typeModal != TypeModal::OnAwake) return;
    // Without saving, each enabling starts again at page 0.
    currentPainelIndex = saveModalValues ? engine::PlayerPrefs::GetInt(keyPrefsModalValues, 0) : 0;
    BuildPainels();
    SetPainel(currentPainelIndex);
}

void ModalManager::OnDisable() {
    CloseAllPainels();
}

void ModalManager::CloseAllPainels() {
    for (auto& p : painels)
        if (p && p->isActive()) p->ClosePainel();
}

void ModalManager::BuildPainels() {
    // Empty references are dropped on each call, but a list that still has pages is kept as it is
    // and not built again.
    painels.erase(std::remove_if(painels.begin(), painels.end(), [](auto& p) { return !p; }), painels.end());
    if (!painels.empty()) return;
    const auto current = CountrySystem::CountryManager::currentCountryCode();
    ModalPainel* last = nullptr;
    for (auto& group : painelsTypes) {
        if (group.typePainelList == TypePainelList::SystemLanguage && group.countryCodeShow != current)
            continue;
        for (auto& ref : group.modalPainels) {
            ModalPainel* p = ref.get();
            // A page listed twice is taken once, at its first place.
            if (!p || IndexOf(p) >= 0) continue;
            p->modalManager = engine::Ref<ModalManager>(this);
            // last carries over from group to group, so the chain crosses them: groups of two
            // pages and one page give indexes 0, 1 and 2, and page 1 leads on to page 2.
            p->previousPainel = engine::Ref<ModalPainel>(last);
            if (last) last->nextPainel = engine::Ref<ModalPainel>(p);
            int index = static_cast<int>(painels.size());
            painels.push_back(ref);
            p->gameObject()->name = "Painel_" + std::to_string(index);
            p->gameObject()->SetSiblingIndex(index);
            last = p;
        }
    }
    // Ends the chain, which is what disables the next button on the last page.
    if (last) last->nextPainel.Reset();
}

int ModalManager::IndexOf(const ModalPainel* painel) const {
    for (size_t i = 0; i < painels.size(); ++i)
        if (painels[i].get() == painel) return static_cast<int>(i);
    // -1 tells BuildPainels that a page is new, and makes SetPainel(int) log an error instead of
    // showing a page.
    return -1;
}

void ModalManager::SetPainel(int index) {
    // The list may still be empty when a caller comes before the first enabling.
    BuildPainels();
    if (index >= 0 && index < static_cast<int>(painels.size()) && painels[static_cast<size_t>(index)]) {
        SetPainel(painels[static_cast<size_t>(index)].get());
        return;
    }
    engine::Log::Error("Painel does't exist!!!");
}

void ModalManager::SetPainel(ModalPainel* next) {
    if (!next) return;
    currentPainelIndex = IndexOf(next);
    for (auto& p : painels)
        if (p && p->isActive() && p.get() != next) p->ClosePainel();
    if (currentModalPainel && currentModalPainel.get() != next) currentModalPainel->ClosePainel();
    next->ShowPainel();
    currentModalPainel = engine::Ref<ModalPainel>(next);
    if (saveModalValues) {
        engine::PlayerPrefs::SetInt(keyPrefsModalValues, currentPainelIndex);
        engine::PlayerPrefs::Save();
    }
    // Set from the links rather than the index, so each end of the chain disables its button.
    if (nextButton) nextButton->interactable = static_cast<bool>(next->nextPainel);
    if (previousButton) previousButton->interactable = static_cast<bool>(next->previousPainel);
    // Comes last, so listeners find the index, the current page and the buttons already updated.
    onPainelChangeEvent.Invoke(currentPainelIndex);
}

void ModalManager::NextPainel() {
    if (currentModalPainel && currentModalPainel->nextPainel) SetPainel(currentModalPainel->nextPainel.get());
}

void ModalManager::PreviousPainel() {
    // On page 0 this asks for -1, which SetPainel refuses with a log entry.
    SetPainel(currentPainelIndex - 1);
}

ModalPainel* ModalManager::GetPanel(int index) const {
    return index >= 0 && index < static_cast<int>(painels.size()) ? painels[static_cast<size_t>(index)].get()
                                                                  : nullptr;
}

void ModalManager::SetHeaderText(const std::string& text) {
    if (headerText) headerText->text = text;
}

Window* ModalManager::window() const {
    return GetComponent<Window>();
}

bool ModalManager::isActived() const {
    Window* w = window();
    return w && w->isActived();
}

ModalManager* ModalManager::ShowModal() {
    Window* opened = WindowManager::SetWindow(window(), true, false);
    // Already showing (same name): the page goes to the instance the player sees.
    Window* current = WindowManager::currentWindow();
    if (!opened && current && window() && current->NameWindow() == window()->NameWindow()) opened = current;
    ModalManager* modal = opened ? opened->GetComponent<ModalManager>() : this;
    // Without a usable opened window the caller still gets a modal to work with, this one.
    if (!modal) modal = this;
    // Filled here so that GetPanel works on the returned modal at once.
    modal->BuildPainels();
    return modal;
}

ModalManager* ModalManager::ShowModal(int painel) {
    ModalManager* modal = ShowModal();
    modal->currentPainelIndex = painel;
    // OnScript modals pick no page on enabling, so it is set here.
    if (modal->typeModal == TypeModal::OnScript) modal->SetPainel(painel);
    return modal;
}

ModalManager* ModalManager::ShowModal(ModalPainel* modalPainel) {
    BuildPainels();
    // Passed on as an index because the opened instance may have page objects of its own.
    return ShowModal(IndexOf(modalPainel));
}

void ModalManager::CloseModal() {
    WindowManager::CloseWindow(window());
}
void ModalManager::CompleteAppearOnce() {
    WindowManager::CloseWindow(window());
}

} // namespace Kovalto::Manager
