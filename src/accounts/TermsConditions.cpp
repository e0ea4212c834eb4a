#include "src/accounts/TermsConditions.h"

#include "engine/Application.h"

namespace Kovalto::Accounts {

void TermsConditions::ButtonTermsConditions() {
    engine::Application::OpenURL(url);
}

} // namespace Kovalto::Accounts
