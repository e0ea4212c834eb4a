/*
 * Runs the country lookup from a fake home scene against a local backend. Loading "main" creates
 * the component, which asks for the public address, looks that address up for a country, stores
 * the country and reports it to the server. A successful report sets a PlayerPrefs key and loads
 * "main" again, and that key stops later lookups. The tests tell these outcomes apart by the
 * recorded request paths, the key, the current country and the number of times the scene was
 * built.
 */
#include "content/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "src/accounts/PushCountryCode.h"
#include "src/storage/CountryManager.h"
#include "src/ui/Loading.h"
#include "tests/support/BackendFixture.h"

using CountrySystem::CountryManager;
using Kovalto::Accounts::PushCountryCode;
using C = CountryManager::Countries;

namespace {

class PushCountryCodeTest : public mirel::test::BackendFixture {
protected:
    // Sets up the success path, so a test only replaces the reply it wants to go wrong. The
    // replies, the language and the starting country must be in place before StartMain, because
    // loading the scene starts the lookup.
    void SetUp() override {
        BackendFixture::SetUp();
        Kovalto::Content::RegisterTemplates();
        // This is a copy, so the changed addresses take effect only through SetInstance below.
        auto network = Kovalto::Networking::NetworkSettings::Instance();
        network.publicIpUrl = backend->BaseUrl() + "/ip";
        network.geoIpUrl = backend->BaseUrl() + "/geoip/{0}/json/";
        Kovalto::Networking::NetworkSettings::SetInstance(network);
        backend->Reply("/ip", 200, "203.0.113.7", "text/plain");
        Geo(R"({"ip":"203.0.113.7","country_code":"BR"})");
        backend->Reply("/api/user/country", 200, R"({"success":true})");
        engine::Application::systemLanguage = "Portuguese";
        // Starts from a country other than the expected BR, so a lookup that changes nothing is
        // noticed.
        CountryManager::currentCountryCode(C::US);
        engine::SceneManager::SetBuildList({{"Start", [] {}},
                                            {"main", [this] {
                                                 ++mainBuilds;
                                                 engine::GameObject::Create("PushCountryCode")
                                                     ->AddComponent<PushCountryCode>()
                                                     ->showLogs = true;
                                             }}});
    }
    // Replaces the geo-IP answer for the one address that /ip hands out.
    void Geo(const std::string& body, int status = 200) { backend->Reply("/geoip/203.0.113.7/json/", status, body); }
    // The app starting on its home scene, until the lookup has had its answers.
    void StartMain() {
        engine::SceneManager::LoadScene("main");
        RunFor(1);
    }
    // Counts exact path matches since the last Clear, which drops the recorded requests but keeps
    // the configured replies.
    size_t Sent(const std::string& path) const {
        size_t n = 0;
        for (auto& p : backend->Paths()) n += p == path;
        return n;
    }
    bool Reported() const { return engine::PlayerPrefs::HasKey(PushCountryCode::kCountryUpdated); }

    int mainBuilds = 0;
};

TEST_F(PushCountryCodeTest, ANewDeviceInBrazilReportsItsCountryOnceAndComesBackHome) {
    StartMain();
    EXPECT_EQ(CountryManager::currentCountryCode(), C::BR);
    EXPECT_EQ(backend->Paths(), (std::vector<std::string>{"/ip", "/geoip/203.0.113.7/json/", "/api/user/country"}));
    auto report = backend->Requests().back();
    EXPECT_EQ(report.query, (std::vector<std::pair<std::string, std::string>>{{"device_id", "device-1"},
                                                                             {"country", "BR"}}));
    EXPECT_TRUE(Reported());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PushCountryCode::kCountryUpdated), 1);
    EXPECT_TRUE(log.Contains("Sucess to send country code BR"));
    // One build comes from StartMain and the second from the reload after the accepted report.
    EXPECT_EQ(mainBuilds, 2) << "the scene \"main\" is loaded again";
    EXPECT_FALSE(Kovalto::Loading::isShowing());

    backend->Clear();
    StartMain();
    EXPECT_TRUE(backend->Requests().empty()) << "found once per device";
}

TEST_F(PushCountryCodeTest, AnEmptyCountryCodeFollowsTheLanguageAndReportsNothing) {
    struct Case {
        const char* language;
        C country;
    } cases[] = {{"Portuguese", C::BR}, {"English", C::US}};
    Geo(R"({"ip":"203.0.113.7","country_code":""})");
    for (auto& c : cases) {
        // AR is the answer for neither language, so both cases prove that the code was
        // overwritten.
        CountryManager::currentCountryCode(C::AR);
        engine::Application::systemLanguage = c.language;
        backend->Clear();
        StartMain();
        EXPECT_EQ(CountryManager::currentCountryCode(), c.country) << c.language;
        EXPECT_EQ(Sent("/api/user/country"), 0u) << c.language;
        EXPECT_FALSE(Reported()) << c.language;
    }
}

TEST_F(PushCountryCodeTest, AFailedLookupSendsNothingAndAsksAgainAtTheNextStart) {
    struct Case {
        const char* what;
        std::function<void()> fail;
    } cases[] = {
        {"public address service down", [this] { backend->Reply("/ip", 503, "", "text/plain"); }},
        {"geo-IP error status", [this] { Geo(R"({"error":true})", 500); }},
        {"geo-IP reply not JSON", [this] { Geo("<html>"); }},
        {"unknown country", [this] { Geo(R"({"country_code":"XX"})"); }},
    };
    for (auto& c : cases) {
        c.fail();
        engine::Application::systemLanguage = "English";
        CountryManager::currentCountryCode(C::AR);
        backend->Clear();
        StartMain();
        EXPECT_EQ(Sent("/api/user/country"), 0u) << c.what;
        EXPECT_FALSE(Reported()) << c.what;
        EXPECT_FALSE(Kovalto::Loading::isShowing()) << c.what;
        // Only StartMain built the scene: a failed lookup does not reload it.
        EXPECT_EQ(mainBuilds, 1) << c.what;
        mainBuilds = 0;

        // Fixed at the next start: asked again, reported.
        backend->Reply("/ip", 200, "203.0.113.7", "text/plain");
        Geo(R"({"country_code":"BR"})");
        backend->Clear();
        StartMain();
        EXPECT_EQ(Sent("/ip"), 1u) << c.what;
        EXPECT_EQ(Sent("/api/user/country"), 1u) << c.what;
        EXPECT_EQ(CountryManager::currentCountryCode(), C::BR) << c.what;
        EXPECT_TRUE(Reported()) << c.what;
        // The successful retry has set the key, and with it in place the next case would send no
        // requests at all.
        engine::PlayerPrefs::DeleteKey(PushCountryCode::kCountryUpdated);
        mainBuilds = 0;
    }
}

TEST_F(PushCountryCodeTest, ARefusedReportKeepsTheCountryAndTriesAgainNextTime) {
    // The status is 200, so the refusal is carried by the body alone.
    backend->Reply("/api/user/country", 200, R"({"success":false})");
    StartMain();
    // The country is applied before the server's answer matters, so a refusal does not undo it.
    EXPECT_EQ(CountryManager::currentCountryCode(), C::BR);
    EXPECT_FALSE(Reported());
    EXPECT_TRUE(log.Contains("Failed to send country code"));
    EXPECT_EQ(mainBuilds, 1);
    backend->Clear();
    StartMain();
    EXPECT_EQ(Sent("/api/user/country"), 1u);
}

} // namespace
