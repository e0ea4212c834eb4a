#pragma once
// A payload that lists itself as named analytics parameters. Keys keep the order in which they were
// first added; a removed key is remembered and never added again.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Kovalto {

using CustomerValue = std::variant<std::string, int, float>;
// Insertion-ordered key/value pairs.
using CustomerParameters = std::vector<std::pair<std::string, CustomerValue>>;

class ICustomerParameters {
public:
    virtual ~ICustomerParameters() = default;
    virtual CustomerParameters& GetCustomerParameters() = 0;
    virtual void AddCustomerParameter(const std::string& key, CustomerValue value) = 0;
    virtual void RemoveCustomerParameter(const std::string& key) = 0;
};

class CustomerParameter : public ICustomerParameters {
public:
    // Payload types add their own keys first, then return the map.
    CustomerParameters& GetCustomerParameters() override { return _customerParameters; }
    void AddCustomerParameter(const std::string& key, CustomerValue value) override;
    void RemoveCustomerParameter(const std::string& key) override;

    // The value under key, or nullptr.
    const CustomerValue* Find(const std::string& key) const;
    const std::vector<std::string>& IgnoredParameters() const { return _ignoreParameters; }

protected:
    CustomerParameters _customerParameters;
    std::vector<std::string> _ignoreParameters;
};

} // namespace Kovalto
