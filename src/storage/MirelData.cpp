/*
 * Gives typed access to the player's stored data, one preference key per value. Getters read the
 * preferences on each call, so nothing here is cached. The setters for points and last level also
 * save and raise a change event; the others only set the value and leave saving to their callers.
 * The country is passed on to CountryManager, and the device ID comes from the engine, not from a
 * preference.
 */
#include "src/storage/MirelData.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"

#include <exception>

namespace Kovalto::Data {

using Core::Extensions::PlayerPrefsExtensions;
using engine::PlayerPrefs;

MirelChangeEvent<int>& MirelData::MirelPointsChangeEvent() {
    static engine::ResetStatic<MirelChangeEvent<int>> e;
    return e.Get();
}

MirelChangeEvent<int>& MirelData::MirelLevelChangeEvent() {
    static engine::ResetStatic<MirelChangeEvent<int>> e;
    return e.Get();
}

std::string MirelData::ProvisionalDeviceID() {
    return engine::Application::deviceUniqueIdentifier;
}

// An exception from reading the encrypted value passes to the caller; only the setter catches it.
int MirelData::MirelPoints() {
    return PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0);
}

void MirelData::MirelPoints(int value) {
    // A stored balance that no longer decrypts must not stop a new one from being written.
    std::optional<int> old;
    try {
        old = MirelPoints();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The stored points balance could not be read and is replaced: ") +
                             e.what());
    }
    PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", value);
    PlayerPrefs::Save();
    // An empty old differs from every number, so replacing an unreadable balance always raises the
    // event. The save comes first, so listeners that read the balance get the new one.
    if (old != value) MirelPointsChangeEvent().Invoke(value);
}

std::string MirelData::InviteCodeUser() {
    return PlayerPrefs::GetString("InviteCodeUser", "");
}
void MirelData::InviteCodeUser(const std::string& value) {
    PlayerPrefs::SetString("InviteCodeUser", value);
}

int MirelData::LatestDayReward() {
    return PlayerPrefs::GetInt("LatestDay", 0);
}
void MirelData::LatestDayReward(int value) {
    PlayerPrefs::SetInt("LatestDay", value);
}

int MirelData::LastLevelPlayed() {
    return PlayerPrefs::GetInt("LastLevelPlayed", 0);
}

void MirelData::LastLevelPlayed(int value) {
    const int old = LastLevelPlayed();
    PlayerPrefs::SetInt("LastLevelPlayed", value);
    // Setting the same level again neither saves nor raises the event. An unset level reads as 0,
    // so a first value of 0 counts as unchanged too.
    if (old == value) return;
    PlayerPrefs::Save();
    MirelLevelChangeEvent().Invoke(value);
}

int MirelData::CurrentLevel() {
    return PlayerPrefs::GetInt("CurrentLevel", 0);
}
void MirelData::CurrentLevel(int value) {
    PlayerPrefs::SetInt("CurrentLevel", value);
}

bool MirelData::IsRegister() {
    return PlayerPrefsExtensions::GetBool("IsRegister", false);
}
void MirelData::IsRegister(bool value) {
    PlayerPrefsExtensions::SetBool("IsRegister", value);
}

bool MirelData::IsConfimedEmail() {
    return PlayerPrefsExtensions::GetBool("IsConfimedEmail", false);
}
void MirelData::IsConfimedEmail(bool value) {
    PlayerPrefsExtensions::SetBool("IsConfimedEmail", value);
}

CountrySystem::CountryManager::Countries MirelData::currentCountryCode() {
    return CountrySystem::CountryManager::currentCountryCode();
}
void MirelData::currentCountryCode(CountrySystem::CountryManager::Countries value) {
    CountrySystem::CountryManager::currentCountryCode(value);
}

} // namespace Kovalto::Data
