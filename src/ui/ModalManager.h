/*
 * Holds a modal's settings, its page list and the calls that move through it. painelsTypes is the
 * input; painels, currentPainelIndex and currentModalPainel are the working state that
 * BuildPainels and SetPainel derive from it. Code that wants the modal on screen starts with
 * ShowModal, goes on with the pointer it returns, and hears of page changes through
 * onPainelChangeEvent.
 */
#pragma once
// A window that pages through panels with next/previous buttons and a header. Panel groups may be
// limited to one country; the list is built once per modal.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/storage/CountryManager.h"
#include "src/ui/ModalPainel.h"

#include <functional>
#include <string>
#include <vector>

namespace Kovalto::Manager {

class Window;

class ModalManager : public engine::ComponentOf<ModalManager> {
public:
    // OnAwake picks a page on each enabling; OnScript leaves that to SetPainel or ShowModal(int).
    enum class TypeModal { OnAwake = 0, OnScript = 1 };
    enum class TypePainelList { Local = 0, SystemLanguage = 1 };

    struct PainelsType {
        std::vector<engine::Ref<ModalPainel>> modalPainels;
        TypePainelList typePainelList = TypePainelList::Local;
        // Read only for SystemLanguage groups; Local ones are listed in every country.
        CountrySystem::CountryManager::Countries countryCodeShow =
            CountrySystem::CountryManager::Countries::BR;
    };
    using OnPainelChange = std::function<void(int painel)>;

    TypeModal typeModal = TypeModal::OnAwake;
    std::vector<PainelsType> painelsTypes;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Text> headerText;
    bool isLocalizeId = false;
    LocalizeLanguage::StringID stringID;
    bool saveModalValues = false;
    // The PlayerPrefs key of the page index, used only with saveModalValues. Modals sharing a key
    // would share the saved page.
    std::string keyPrefsModalValues;
    int currentPainelIndex = 0;
    engine::Ref<ModalPainel> currentModalPainel;
    // Empty references are removed by BuildPainels; a position in this list is the page number
    // used by the index calls.
    std::vector<engine::Ref<ModalPainel>> painels;
    // Carries the new index, once the page is already shown.
    engine::Event<int> onPainelChangeEvent;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void SetPainel(int painelIndex);
    void SetPainel(ModalPainel* nextPainel);
    void NextPainel();
    void PreviousPainel();
    ModalPainel* GetPanel(int index) const;
    void SetHeaderText(const std::string& text);
    bool isActived() const;
    Window* window() const;

    // Opens a new instance of this modal's window; returns the modal of the opened instance.
    ModalManager* ShowModal();
    ModalManager* ShowModal(int painel);
    ModalManager* ShowModal(ModalPainel* modalPainel);
    void CloseModal();
    void CompleteAppearOnce();

    int AddOnPainelChangeEvent(OnPainelChange listener) {
        return onPainelChangeEvent.AddListener(std::move(listener));
    }
    void RemoveOnPainelChangeEvent(int id) { onPainelChangeEvent.RemoveListener(id); }

    void BuildPainels();
    void CloseAllPainels();

private:
    int IndexOf(const ModalPainel* painel) const;
    // Listener ids from Awake, kept so that RemapRefs can hand them over with the buttons.
    int _nextListener = 0;
    int _previousListener = 0;
};

} // namespace Kovalto::Manager
