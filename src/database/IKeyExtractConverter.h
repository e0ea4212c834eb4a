#pragma once
// Gain keys grouped into the daily report's categories. Each converter recognises one family.
#include <memory>
#include <string>
#include <vector>

namespace Kovalto::DataBase {

struct ConverterResult {
    bool isMatch = false;
    std::string keyConvert; // "" when not matched
};

class IKeyExtractConverter {
public:
    virtual ~IKeyExtractConverter() = default;
    virtual ConverterResult KeyConvertCheck(const std::string& key) const = 0;
};

// Matches keys containing `part`, giving `category`.
class ContainsKeyConvert : public IKeyExtractConverter {
public:
    ContainsKeyConvert(std::string part, std::string category)
        : _part(std::move(part)), _category(std::move(category)) {}
    ConverterResult KeyConvertCheck(const std::string& key) const override {
        if (key.find(_part) == std::string::npos) return {};
        return {true, _category};
    }

private:
    std::string _part, _category;
};

class OfferwallKeyConvert : public ContainsKeyConvert {
public:
    OfferwallKeyConvert() : ContainsKeyConvert("offerwall", "offerwall") {}
};

// "normal_level" when what follows the last "_" is digits only (or nothing), else "random_level".
class LevelKeyConvert : public IKeyExtractConverter {
public:
    ConverterResult KeyConvertCheck(const std::string& key) const override;
};

class ConfirmedEmailKeyConvert : public ContainsKeyConvert {
public:
    ConfirmedEmailKeyConvert() : ContainsKeyConvert("confirmed_email", "confirmed_email") {}
};
class IndicatedKeyConvert : public ContainsKeyConvert {
public:
    IndicatedKeyConvert() : ContainsKeyConvert("i_was_indicated", "user_indication") {}
};
class PixTransferKeyConvert : public ContainsKeyConvert {
public:
    PixTransferKeyConvert() : ContainsKeyConvert("pix_transfer", "pix_transfer") {}
};
class DailyChallengeKeyConvert : public ContainsKeyConvert {
public:
    DailyChallengeKeyConvert() : ContainsKeyConvert("daily_challenge", "daily_challenge") {}
};
class PageKeyConvert : public ContainsKeyConvert {
public:
    PageKeyConvert() : ContainsKeyConvert("pagina", "bonus") {}
};

using KeyConverterList = std::vector<std::shared_ptr<IKeyExtractConverter>>;
// The categories in the order they are asked.
KeyConverterList DefaultKeyConverters();

} // namespace Kovalto::DataBase
