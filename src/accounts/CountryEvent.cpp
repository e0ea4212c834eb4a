/*
 * Three scene components that act on the player's country or on a dropdown. CountryEvent runs its
 * actions on waking, on being enabled, or only when PlayEvent is called from outside.
 * DropdownEventChange maps a chosen position to the event of the same index, and GetDropDown
 * writes localized texts into the options.
 */
#include "src/accounts/CountryEvent.h"

#include "engine/Log.h"

namespace Kovalto::Accounts {

using CountrySystem::CountryManager;

void CountryEvent::Awake() {
    if (typeStart == OnAwake) PlayEvent();
}

void CountryEvent::OnEnable() {
    if (typeStart == OnEnableEvent) PlayEvent();
}

// The first matching entry wins and ends the search, so a second entry for the same country does
// not run.
void CountryEvent::PlayEvent() {
    const auto current = CountryManager::currentCountryCode();
    const std::string name = Core::Extensions::EnumToString(current);
    for (auto& entry : countries)
        if (entry.countryCode == current) {
            engine::Log::Info(name + " " + Core::Extensions::EnumToString(entry.countryCode));
            entry.actions.Invoke();
            return;
        }
    engine::Log::Info(name);
    onDefaultEvent.Invoke();
}

void DropdownEventChange::Awake() {
    _subscription = 0; // a copy hooks its own dropdown
    if (auto* d = dropdown.get())
        _subscription = d->onValueChanged.AddListener([this](int position) { OnValueChange(position); });
}

void DropdownEventChange::OnDestroy() {
    // The listener captured a bare this, so it must be removed before the component goes away.
    if (auto* d = dropdown.get(); d && _subscription) d->onValueChanged.RemoveListener(_subscription);
    _subscription = 0;
}

void DropdownEventChange::OnValueChange(int position) {
    if (position < 0 || static_cast<size_t>(position) >= events.size()) return;
    events[static_cast<size_t>(position)].Invoke();
}

void GetDropDown::Start() {
    auto* d = dropdown.get();
    if (!d) return;
    for (size_t i = 0; i < values.size(); ++i) {
        // Since i grows by one, a single new option is enough each time. Options beyond the number
        // of values keep their old text.
        if (i >= d->options.size()) d->options.push_back({});
        d->options[i].text = values[i].GetString();
    }
    if (auto* l = label.get(); l && !values.empty()) l->text = values[0].GetString();
}

} // namespace Kovalto::Accounts
