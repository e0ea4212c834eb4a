/*
 * Adds and removes login and logout observers on the database schema, whether or not it exists
 * yet. The four public methods differ only in the observer list and the action; WithSchema decides
 * between acting at once and waiting for the creation event.
 */
#include "src/database/UserLoginExtension.h"

#include "src/database/DB_Controller.h"

namespace Kovalto::DataBase {

namespace {
// Runs `action` on the schema now, or once when it is created.
template <class F> void WithSchema(F action) {
    if (DB_Controller::dbSchema) {
        action(*DB_Controller::dbSchema);
        return;
    }
    // The listener needs its own id to remove itself, but the id is known only once AddListener
    // returns; the shared int lets the copied lambda see the value assigned afterwards.
    auto id = std::make_shared<int>(0);
    *id = DB_Controller::InicializeDatabase().AddListener([action, id] {
        DB_Controller::InicializeDatabase().RemoveListener(*id);
        if (DB_Controller::dbSchema) action(*DB_Controller::dbSchema);
    });
}
} // namespace

void UserLoginExtension::Subscribe(std::shared_ptr<IOnUserLogoutEvent> onUserLogout, int order) {
    std::shared_ptr<IObserverOperatrion> op = onUserLogout;
    // The lambda holds the observer by shared pointer, which keeps it alive while the call waits
    // for the schema.
    WithSchema([op, order](IDBSchema& s) { s.OnLogout().SubscribeEvent(op, order); });
}
void UserLoginExtension::Unsubscribe(std::shared_ptr<IOnUserLogoutEvent> onUserLogout) {
    std::shared_ptr<IObserverOperatrion> op = onUserLogout;
    WithSchema([op](IDBSchema& s) { s.OnLogout().UnsubscribeEvent(op); });
}
void UserLoginExtension::Subscribe(std::shared_ptr<IOnUserLoginEvent> onUserLogin, int order) {
    std::shared_ptr<IObserverOperatrion> op = onUserLogin;
    WithSchema([op, order](IDBSchema& s) { s.OnLogin().SubscribeEvent(op, order); });
}
void UserLoginExtension::Unsubscribe(std::shared_ptr<IOnUserLoginEvent> onUserLogin) {
    std::shared_ptr<IObserverOperatrion> op = onUserLogin;
    WithSchema([op](IDBSchema& s) { s.OnLogin().UnsubscribeEvent(op); });
}

} // namespace Kovalto::DataBase
