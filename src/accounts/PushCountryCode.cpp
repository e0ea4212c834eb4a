/*
 * Runs a chain of steps in one routine: get the public address, ask the geo-IP service for its
 * country, store the country, report it to the backend and, once accepted, load the main scene.
 * Each request's callback writes into a shared optional that the routine reads after co_await,
 * where an empty one means that no reply came. The preference is set only on acceptance, so every
 * other ending leaves the lookup to be repeated.
 */
#include "src/accounts/PushCountryCode.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/PublicIp.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/UrlTemplate.h"
#include "src/localization/LocalizeLanguageManager.h"
#include "src/storage/CountryManager.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"

#include <cctype>
#include <memory>
#include <optional>

namespace Kovalto::Accounts {

using CountrySystem::CountryManager;
using Networking::ServerRequests;
using Networking::ServerResult;

namespace {
using Reply = std::optional<ServerResult<ServerRequests::Dictionary>>;

// A missing body, a missing key and a value that is not a string all give "", so the caller has
// one case to test.
std::string Member(const ServerResult<ServerRequests::Dictionary>& r, const std::string& key) {
    if (!r.result) return "";
    auto it = r.result->find(key);
    return it != r.result->end() && it->second.is_string() ? it->second.get<std::string>() : "";
}

// Closes the loading overlay however the routine ends.
struct LoadingShown {
    LoadingShown() { Loading::ShowLoading(); }
    ~LoadingShown() { Loading::CloseLoading(); }
    LoadingShown(const LoadingShown&) = delete;
    LoadingShown& operator=(const LoadingShown&) = delete;
};
} // namespace

void PushCountryCode::Awake() {
    // Only the presence of the key counts, not its value.
    if (engine::PlayerPrefs::HasKey(kCountryUpdated)) return;
    StartRoutine(PushCountry());
}

engine::Routine PushCountryCode::PushCountry() {
    const auto& network = Networking::NetworkSettings::Instance();
    const std::string ip = Networking::PublicIp::GetPublicIp(getIpUrl.empty() ? network.publicIpUrl : getIpUrl);
    if (ip.empty()) {
        engine::Log::Warning("The country lookup found no public address; it is asked again at the next start.");
        co_return;
    }
    // Shared with the callback, so the place it writes to stays valid even if the routine has
    // already been destroyed.
    auto geo = std::make_shared<Reply>();
    {
        // The inner block ends the overlay as soon as the reply is in, so the report further down
        // runs without it.
        LoadingShown loading;
        auto request = ServerRequests::ClassRequestURLDictionary(
            Networking::UrlTemplate::Apply(getCountryUrl.empty() ? network.geoIpUrl : getCountryUrl, {ip}),
            [geo](ServerResult<ServerRequests::Dictionary> r) { *geo = std::move(r); });
        co_await std::move(request);
    }
    // The optional is tested before the result inside it, here and again when the error text is
    // chosen.
    if (!*geo || !(*geo)->isSuccess) {
        engine::Log::Warning("The country lookup failed (" + (*geo ? (*geo)->error : std::string("no reply")) +
                             "); it is asked again at the next start.");
        co_return;
    }

    std::string code = Member(**geo, "country_code");
    // Upper case matches the names of the enum, so "br" is found as BR. The cast is needed because
    // toupper is undefined for negative char values.
    for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto country = code.empty() ? std::nullopt
                                : Core::Extensions::EnumTryParse<CountryManager::Countries>(code);
    // The length is checked as well as the parse, so text that parses but is not a two-letter code
    // is refused.
    if (!country || code.size() != 2) {
        // No known country: the language decides, and nothing is reported.
        if (!code.empty()) engine::Log::Warning("The geo-IP service answered an unknown country \"" + code + "\".");
        // This country is only a stand-by: the preference stays unset, so the next start asks the
        // service again.
        country = LocalizeLanguageManager::currentLanguage() == SystemLanguage::Portuguese
                      ? CountryManager::Countries::BR
                      : CountryManager::Countries::US;
        CountryManager::currentCountryCode(*country);
        engine::Log::Info("Country: " + Core::Extensions::EnumToString(*country));
        co_return;
    }

    auto report = std::make_shared<Reply>();
    auto send = ServerRequests::ClassRequestURLDictionary(
        urlID.GetURLFormat(Data::MirelData::ProvisionalDeviceID(), code),
        [report](ServerResult<ServerRequests::Dictionary> r) { *report = std::move(r); });
    // Stored before the backend's reply is awaited, so a failed report still leaves the game with
    // the right country.
    CountryManager::currentCountryCode(*country);
    engine::Log::Info("Country: " + code);
    co_await std::move(send);

    bool accepted = false;
    if (*report && (*report)->isSuccess) {
        auto it = (*report)->result->find("success");
        // Only the JSON boolean true counts; the number 1 or the string "true" does not.
        accepted = it != (*report)->result->end() && it->second == true;
    }
    if (accepted) {
        // The preference is saved before the scene changes, so the accepted report is on record by
        // then. Without acceptance this component loads no scene.
        engine::PlayerPrefs::SetInt(kCountryUpdated, 1);
        engine::PlayerPrefs::Save();
        if (showLogs) engine::Log::Info("Sucess to send country code " + code);
        engine::SceneManager::LoadScene("main");
    } else if (showLogs) {
        engine::Log::Info("Failed to send country code");
    }
}

} // namespace Kovalto::Accounts
