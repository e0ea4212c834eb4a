#pragma once
// One entry of the URL table: a production and a test template, and whether the table's prefix
// substitutions apply to it.
#include "engine/text/Format.h"
#include "src/backend/UrlArg.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Networking {

class URL {
public:
    std::string production;
    std::string test;
    bool prefix = true;

    // The template after the variant choice and the prefix substitutions.
    std::string GetURLValue() const;
    // With arguments: composite formatting, each argument escaped as URL data.
    std::string GetURLValue(const std::vector<engine::FormatArg>& params) const;
    template <class... A>
        requires(sizeof...(A) > 0)
    std::string GetURLValue(const A&... params) const {
        return GetURLValue(std::vector<engine::FormatArg>{UrlArg(params)...});
    }

    static URL FromJson(const nlohmann::json& j);
    // The URL settings' substitutions applied in list order (what entries with `prefix` get).
    static std::string ApplyPrefixes(std::string value);
};

} // namespace Kovalto::Networking
