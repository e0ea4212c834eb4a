#pragma once
// The terms link: opens the address in the system browser.
#include "engine/Component.h"

#include <string>

namespace Kovalto::Accounts {

class TermsConditions : public engine::ComponentOf<TermsConditions> {
public:
    std::string url;
    void ButtonTermsConditions();
};

} // namespace Kovalto::Accounts
