#pragma once
// Scene actions that depend on the player's country, and on a dropdown's choice.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "src/localization/StringID.h"
#include "src/storage/CountryManager.h"

#include <vector>

namespace Kovalto::Accounts {

class CountryEvent : public engine::ComponentOf<CountryEvent> {
public:
    enum TypeStart { OnAwake = 0, OnEnableEvent = 1, OnCall = 2 };
    struct CountryActions {
        CountrySystem::CountryManager::Countries countryCode = CountrySystem::CountryManager::Countries::BR;
        engine::Event<> actions;
    };

    int typeStart = OnAwake;
    std::vector<CountryActions> countries;
    engine::Event<> onDefaultEvent;

    void Awake() override;
    void OnEnable() override;
    // Runs the actions of the first entry for the current country, else the default ones.
    void PlayEvent();
};

class DropdownEventChange : public engine::ComponentOf<DropdownEventChange> {
public:
    engine::Ref<engine::Dropdown> dropdown;
    std::vector<engine::Event<>> events; // one list per position

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap(dropdown); }
    // Positions without a list are ignored.
    void OnValueChange(int position);

private:
    int _subscription = 0;
};

// Fills a dropdown's options (and its label, with the first) from localized texts.
class GetDropDown : public engine::ComponentOf<GetDropDown> {
public:
    engine::Ref<engine::Dropdown> dropdown;
    engine::Ref<engine::Text> label;
    std::vector<LocalizeLanguage::StringID> values;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override {
        remap(dropdown);
        remap(label);
    }
};

} // namespace Kovalto::Accounts
