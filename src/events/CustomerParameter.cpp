/*
 * Keeps a payload's parameters as an ordered list with unique keys, beside a list of keys barred
 * from it.
 */
#include "src/events/CustomerParameter.h"

#include <algorithm>

namespace Kovalto {

void CustomerParameter::AddCustomerParameter(const std::string& key, CustomerValue value) {
    if (std::find(_ignoreParameters.begin(), _ignoreParameters.end(), key) != _ignoreParameters.end()) return;
    for (auto& [k, v] : _customerParameters)
        if (k == key) {
            v = std::move(value);
            return;
        }
    _customerParameters.emplace_back(key, std::move(value));
}

// Bars the key even if it was not present, so it can be called before the payload adds its own
// keys.
void CustomerParameter::RemoveCustomerParameter(const std::string& key) {
    std::erase_if(_customerParameters, [&](const auto& p) { return p.first == key; });
    _ignoreParameters.push_back(key);
}

// The pointer leads into the vector, so adding or removing a parameter can invalidate it.
const CustomerValue* CustomerParameter::Find(const std::string& key) const {
    for (auto& [k, v] : _customerParameters)
        if (k == key) return &v;
    return nullptr;
}

} // namespace Kovalto
