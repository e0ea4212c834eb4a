#pragma once
// The terms link: opens the address in the system browser.
#include "engine/Component.h"
#include "engine/ui/Button.h"

#include <string>

namespace Kovalto::Accounts {

class TermsConditions : public engine::ComponentOf<TermsConditions> {
public:
    std::string url;
    engine::Ref<engine::Button> button; // optional, bound when the component wakes
    void Awake() override;
    void ButtonTermsConditions();
    void RemapRefs(const engine::RefRemapper& remap) override;

private:
    int _listener = 0;
};

} // namespace Kovalto::Accounts
