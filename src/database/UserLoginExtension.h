#pragma once
// Joining the login and logout observers, also before the database exists (then at its creation).
#include "src/core/ObserverEventListening.h"

#include <memory>

namespace Kovalto::DataBase {

class IOnUserLoginEvent : public virtual IObserverOperatrion {};
class IOnUserLogoutEvent : public virtual IObserverOperatrion {};

class UserLoginExtension {
public:
    static void Subscribe(std::shared_ptr<IOnUserLogoutEvent> onUserLogout, int order);
    static void Unsubscribe(std::shared_ptr<IOnUserLogoutEvent> onUserLogout);
    static void Subscribe(std::shared_ptr<IOnUserLoginEvent> onUserLogin, int order);
    static void Unsubscribe(std::shared_ptr<IOnUserLoginEvent> onUserLogin);
};

} // namespace Kovalto::DataBase
