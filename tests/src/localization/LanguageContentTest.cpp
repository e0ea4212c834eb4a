// The shipped language files and settings.
#include "mirel/BuildPaths.h"
#include "engine/Application.h"
#include "engine/text/Format.h"
#include "src/localization/LanguageSettingsScriptable.h"
#include "src/localization/LocalizeLanguageManager.h"
#include "src/localization/StringIds.h"
#include "tests/support/EngineTest.h"

#include <regex>

namespace mirel::test {
namespace {

using Kovalto::LocalizeLanguageManager;
using Kovalto::SystemLanguage;
using Kovalto::LocalizeLanguage::LanguageSettingsScriptable;
using Kovalto::Tag::LocalizeTag;
namespace Api = Kovalto::StringIds::API;

using ShippedLanguages = EngineTest;

// The list is kept by hand: an id newly used in code has to be added here to be covered. Its
// highest value, 85, means that the file needs at least 86 texts.
TEST_F(ShippedLanguages, EveryIdTheCodeAsksForInTagApiHasAPortugueseText) {
    const int asked[] = {0, 5, 17, 49, 50, 51, 52, 53, 54, 55, 56, 59, 60, 61, 62, 63, 64, 65, 67, 68, 85};
    auto pt = LocalizeLanguageManager::GetLanguage(SystemLanguage::Portuguese, LocalizeTag("API"));
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->systemLanguage, SystemLanguage::Portuguese);
    for (int id : asked) {
        // The bound is asserted before the text is indexed, so a file that is too short stops the
        // test instead of reading past the end.
        ASSERT_LT(static_cast<size_t>(id), pt->texts->size()) << id;
        EXPECT_FALSE((*pt->texts)[static_cast<size_t>(id)].empty()) << id;
    }
}

// The device language changes between reads without any reload, so the language has to be chosen
// on each read. Devices set to another language end up with the Portuguese texts as well.
TEST_F(ShippedLanguages, EveryDeviceLanguageReadsBrazilianPortuguese) {
    for (const char* device : {"Portuguese", "English", "Spanish", "Unknown"}) {
        engine::Application::systemLanguage = device;
        EXPECT_EQ(LocalizeLanguageManager::GetStringId(Api::Ok, "API"), "OK");
        EXPECT_EQ(LocalizeLanguageManager::GetStringId(Api::HomePlay, "API"), "Jogar") << device;
        EXPECT_EQ(LocalizeLanguageManager::GetStringId(Kovalto::StringIds::Game::Music, "Game"), "Música");
    }
    EXPECT_EQ(LanguageSettingsScriptable::DefaultLanguage(), SystemLanguage::Portuguese);
    EXPECT_EQ(LanguageSettingsScriptable::Tags(), (std::vector<std::string>{"API", "Game"}));
    // These two switches change what players read: test mode overrides the device language, and
    // the id code puts a prefix before each text. The shipped settings must have both off.
    EXPECT_FALSE(LanguageSettingsScriptable::TestMode());
    EXPECT_FALSE(LanguageSettingsScriptable::ShowStringIDCode());
    // Falling back to the default language is a normal case and must not be logged as an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The named ids and the files are edited together; a named id must never point at an empty text.
TEST_F(ShippedLanguages, EveryNamedIdHasAText) {
    // The header is read as text, so a newly added constant is checked without being listed here.
    std::string header = ReadAll(std::string(MIREL_SOURCE_DIR) + "/src/localization/StringIds.h");
    // The position of this namespace decides the tag: constants before it are looked up in "API",
    // those after it in "Game". The header has to keep that order. The assert matters because a
    // failed search gives the largest position, which would count every id as "API".
    auto gameAt = header.find("namespace Game {");
    ASSERT_NE(gameAt, std::string::npos);
    // Only this exact spelling with a plain decimal number matches; a constant declared in another
    // way is passed over silently.
    const std::regex constant(R"(inline constexpr int (\w+) = (\d+);)");
    int named = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), constant); it != std::sregex_iterator(); ++it) {
        const char* tag = static_cast<size_t>(it->position()) < gameAt ? "API" : "Game";
        int id = std::stoi((*it)[2]);
        EXPECT_FALSE(LocalizeLanguageManager::GetStringId(id, tag).empty()) << tag << " " << (*it)[1] << " = " << id;
        ++named;
    }
    // Guards against an empty run: if the declarations changed form and the pattern stopped
    // matching, the loop alone would still pass.
    EXPECT_GT(named, 100);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// With the switch on, the text gets a prefix made of tag, language and id, so id 5 of "API" shows
// "[API-Portuguese-5]" before its "OK".
TEST_F(ShippedLanguages, IdCodeOfTheApiFile) {
    LanguageSettingsScriptable::SetShowStringIDCode(true);
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(5, "API"), "[API-Portuguese-5]OK");
}

// Spot checks tie a few named ids to their exact words, which catches texts that have shifted by
// one place; the checks for empty texts would not notice that.
TEST_F(ShippedLanguages, ScreenTextsAreThere) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {Api::HomePlay, "Jogar"},       {Api::HomeQuit, "Sair"},     {Api::HomeStatement, "Extrato"},
        {Api::HomePoints, "Pontos"},    {Api::HomeLives, "Vidas"},   {Api::MapLevel, "Nível"},
        {Api::StatementLevels, "Pontos recebidos dos níveis"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizeLanguageManager::GetStringId(c.id, "API"), c.text) << c.id;
}

// Every text is a valid composite format once given enough arguments, and the formats take the
// arguments their callers pass.
TEST_F(ShippedLanguages, FormatTextsFormatUnderBrazilianCulture) {
    const auto& culture = engine::Culture::PtBR();
    for (const char* tag : {"API", "Game"}) {
        auto language = LocalizeLanguageManager::GetLanguage(SystemLanguage::Portuguese, LocalizeTag(tag));
        ASSERT_TRUE(language) << tag;
        for (size_t id = 0; id < language->texts->size(); ++id) {
            // Eight arguments fill the placeholders {0} to {7}. A text with unbalanced braces or a
            // higher index, such as {8}, makes the result not ok, and the message names the tag
            // and the id.
            auto r = engine::FormatC(culture, (*language->texts)[id], 5, 5, 5, 5, 5, 5, 5, 5);
            EXPECT_TRUE(r.ok) << tag << " " << id << ": " << r.error;
        }
    }
    auto text = [](int id) { return LocalizeLanguageManager::GetStringId(id, "API"); };
    // The amount is passed once as a floating-point number and once as an integer. Both must come
    // out with two decimals and a comma: 5.0 as "5,00" and 10 as "10,00".
    EXPECT_EQ(engine::FormatC(culture, text(Api::RedeemIndications), 5.0).text, "Resgatar R$ 5,00");
    EXPECT_EQ(engine::FormatC(culture, text(Api::RedeemIndications), 10).text, "Resgatar R$ 10,00");
    EXPECT_EQ(engine::FormatC(culture, text(Api::IndicationsMissing), 3).text, "Indicações restantes: 3");
    // Seven arguments are passed in the callers' order with the phone number last. Finding it
    // after "Celular: " shows that the text and the argument order still agree.
    auto paypal = engine::FormatC(culture, text(Api::PayPalStoredData), "Ana", "ana@pay.com", "ana@mail.com", "Brasil",
                                  "01001-000", "SP", "11999990000");
    ASSERT_TRUE(paypal.ok) << paypal.error;
    EXPECT_NE(paypal.text.find("Celular: 11999990000"), std::string::npos);
    EXPECT_TRUE(engine::FormatC(culture, text(Api::InviteIndicationsMessage), "Mirel").text.find("Mirel") !=
                std::string::npos);
}

} // namespace
} // namespace mirel::test
