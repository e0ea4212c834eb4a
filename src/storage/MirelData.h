#pragma once
// The device-side facts of the reward layer kept between sessions: the points balance (encrypted),
// invite code, levels, registration flags, saved cash-out forms and the country.
//
// Properties are a getter and a setter of the same name. Only MirelPoints and a changed
// LastLevelPlayed save the store at once; the other setters leave it to the next save.
#include "engine/Event.h"
#include "src/storage/CountryManager.h"
#include "src/storage/PlayerPrefsExtensions.h"

#include <optional>
#include <string>

namespace Kovalto::Data {

template <class T> using MirelChangeEvent = engine::Event<T>;

class MirelData {
public:
    static std::string ProvisionalDeviceID();

    // Writes the encrypted balance and saves the store; raises MirelPointsChangeEvent only when
    // the value changed.
    static int MirelPoints();
    static void MirelPoints(int value);

    static std::string InviteCodeUser();
    static void InviteCodeUser(const std::string& value);

    static int LatestDayReward();
    static void LatestDayReward(int value);

    // A changed value is saved at once and raises MirelLevelChangeEvent; an unchanged one does nothing.
    static int LastLevelPlayed();
    static void LastLevelPlayed(int value);

    static int CurrentLevel();
    static void CurrentLevel(int value);

    static bool IsRegister();
    static void IsRegister(bool value);

    static bool IsConfimedEmail();
    static void IsConfimedEmail(bool value);

    static CountrySystem::CountryManager::Countries currentCountryCode();
    static void currentCountryCode(CountrySystem::CountryManager::Countries value);

    // The saved forms, by record type (the registration form, the Pix form, the PayPal form); no
    // record when nothing was saved. Stored under "User", "UserPix" and "PayPalUser" followed by "_"
    // and the record's full type name.
    template <class TUserForm> static std::optional<TUserForm> User() {
        return Core::Extensions::PlayerPrefsExtensions::GetObject<TUserForm>("User");
    }
    template <class TUserForm> static void User(const TUserForm& value) {
        Core::Extensions::PlayerPrefsExtensions::SetObject("User", value);
    }
    template <class TPixUser> static std::optional<TPixUser> PixUser() {
        return Core::Extensions::PlayerPrefsExtensions::GetObject<TPixUser>("UserPix");
    }
    template <class TPixUser> static void PixUser(const TPixUser& value) {
        Core::Extensions::PlayerPrefsExtensions::SetObject("UserPix", value);
    }
    template <class TPayPalUser> static std::optional<TPayPalUser> PayPalUser() {
        return Core::Extensions::PlayerPrefsExtensions::GetObject<TPayPalUser>("PayPalUser");
    }
    template <class TPayPalUser> static void PayPalUser(const TPayPalUser& value) {
        Core::Extensions::PlayerPrefsExtensions::SetObject("PayPalUser", value);
    }

    static MirelChangeEvent<int>& MirelPointsChangeEvent();
    static MirelChangeEvent<int>& MirelLevelChangeEvent();
};

} // namespace Kovalto::Data
