#pragma once
// One language file: the texts of one tag in one language, the text of string id i at index i.
// Stored as {"name", "tag", "systemLanguage", "texts"}.
#include "src/localization/SystemLanguage.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::LocalizeLanguage {

class Language {
public:
    std::string name; // file name without ".txt"; part of the id code
    std::string tag;
    SystemLanguage systemLanguage = SystemLanguage::Portuguese;
    // Shared on purpose: a Copy() edits the same texts.
    std::shared_ptr<std::vector<std::string>> texts = std::make_shared<std::vector<std::string>>();

    Language() = default;
    Language(std::string name, std::string tag, SystemLanguage systemLanguage, std::vector<std::string> texts);

    Language Copy() const { return *this; }

    // The sprites and fonts of this tag and language in the language settings (an empty entry is
    // created there when missing).
    std::vector<std::string> GetSprites() const;
    std::vector<std::string> GetFontAssets() const;
    void SetSprites(std::vector<std::string> sprites) const;
    void SetFont(std::vector<std::string> fonts) const;

    // Throws std::runtime_error for text that is not a language document.
    static Language Parse(const std::string& text);
    static Language FromJson(const nlohmann::json& j);
    // Members in file order.
    nlohmann::ordered_json ToJson() const;
};

} // namespace Kovalto::LocalizeLanguage
