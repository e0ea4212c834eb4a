/*
 * Turns one table entry into the text of a request address. The settings choose the test or
 * production template, the prefix substitutions rewrite it if the entry takes them, and numbered
 * placeholders are filled last, so argument text is never searched for prefixes.
 */
#include "src/backend/URL.h"

#include "src/backend/URLSettings.h"
#include "src/backend/UrlTemplate.h"

namespace Kovalto::Networking {

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so the loop below would never end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement may contain what it replaces:
    // "a" to "aa" turns "aba" into "aabaa" and stops.
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}
} // namespace

std::string URL::GetURLValue() const {
    auto& settings = URLSettings::Instance();
    std::string value = settings.testMode ? test : production;
    return prefix ? ApplyPrefixes(std::move(value)) : value;
}

std::string URL::ApplyPrefixes(std::string value) {
    for (auto& p : URLSettings::Instance().prefixes) ReplaceAll(value, p.replaceValue, p.value);
    return value;
}

std::string URL::GetURLValue(const std::vector<engine::FormatArg>& params) const {
    return UrlTemplate::Apply(GetURLValue(), params);
}

URL URL::FromJson(const nlohmann::json& j) {
    URL url;
    url.production = j.value("production", "");
    url.test = j.value("test", "");
    url.prefix = j.value("prefix", true);
    return url;
}

} // namespace Kovalto::Networking
