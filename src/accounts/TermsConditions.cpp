/*
 * Connects an optional button to a handler that passes the configured address to the engine for
 * opening.
 */
#include "src/accounts/TermsConditions.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "src/ui/CopiedListener.h"

namespace Kovalto::Accounts {

void TermsConditions::RemapRefs(const engine::RefRemapper& remap) {
    UI::DropCopiedListener(remap, button, _listener);
}

void TermsConditions::Awake() {
    if (button)
        _listener = button->onClick.AddListener([self = engine::Ref<TermsConditions>(this)] {
            // The listener may outlive this component, so the reference is tested before the call.
            if (auto* me = self.get()) me->ButtonTermsConditions();
        });
}

void TermsConditions::ButtonTermsConditions() {
    engine::Application::OpenURL(url);
}

} // namespace Kovalto::Accounts
