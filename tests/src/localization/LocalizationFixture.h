/*
 * Gives the localization tests their inputs without touching shipped data: the settings, the
 * language files and the device language are each set by one helper.
 */
#pragma once
// A clean engine with language settings and language files made in memory for each test.
#include "engine/Application.h"
#include "engine/Resources.h"
#include "src/localization/LanguageSettingsScriptable.h"
#include "src/localization/SystemLanguage.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirel::test {

class LocalizationTest : public EngineTest {
protected:
    using Settings = Kovalto::LocalizeLanguage::LanguageSettingsScriptable;
    using L = Kovalto::SystemLanguage;

    // Replaces the whole settings object, so fields not given here return to their class defaults
    // and language entries from an earlier call are dropped.
    void UseSettings(std::vector<std::string> tags, L defaultLanguage = L::English) {
        Settings s;
        s.tags = std::move(tags);
        s.defaultLanguage = defaultLanguage;
        Settings::SetInstance(std::move(s));
    }

    // Builds a file with the same four members that a saved language has. It is stored as
    // "Languages/<tag>/<name>", and a text's position in the list is its id.
    static void AddFile(const std::string& tag, const std::string& name, L language, std::vector<std::string> texts) {
        nlohmann::json j{{"name", name}, {"tag", tag}, {"systemLanguage", static_cast<int>(language)}, {"texts", texts}};
        engine::Resources::AddText("Languages/" + tag + "/" + name, j.dump());
    }

    static void Device(const std::string& language) { engine::Application::systemLanguage = language; }
};

} // namespace mirel::test
