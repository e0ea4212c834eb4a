/*
 * Keeps one shared pointer for each outside service in a single process-wide Holder. Every getter
 * and setter reaches it through State(), which also registers the hook that empties it on an
 * engine reset. Setters replace a pointer and getters hand out a copy, so the locator shares
 * ownership with whoever uses a service. There is no lock here, so calls from several threads need
 * ordering by the caller.
 */
#include "platform/Services.h"

#include "engine/Reset.h"

namespace platform {
namespace {
// A null member means that no such service is installed, and a default Holder is the state with
// none at all. A service added here is covered by the reset and by Clear without further code.
struct Holder {
    std::shared_ptr<ICloudDatabase> database;
    std::shared_ptr<IAuthService> auth;
    std::shared_ptr<IAnalyticsService> analytics;
    std::shared_ptr<IEngineAnalytics> engineAnalytics;
    std::shared_ptr<IEngineAnalyticsNext> engineAnalyticsNext;
    std::shared_ptr<IStoreService> store;
    std::shared_ptr<ICloudStorage> cloudStorage;
    std::shared_ptr<IRemoteConfig> remoteConfig;
    std::shared_ptr<ICloudPlatform> cloudPlatform;
    std::shared_ptr<IAdMediation> ads;
    std::shared_ptr<IDeepLinkService> deepLinks;
    std::shared_ptr<IPushMessaging> push;
    std::shared_ptr<IPermissions> permissions;
};

// Creates the holder on first use and registers its reset hook along with it, so a program that
// never touches the services adds no hook.
Holder& State() {
    static Holder holder;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            holder = Holder{};
            // Lets the next call to State() register the hook again after a reset.
            registered = false;
        });
    }
    return holder;
}
} // namespace

// The returned copy keeps the service alive for the caller even if it is replaced or cleared
// meanwhile. Null when none is installed; the other getters behave the same way.
std::shared_ptr<ICloudDatabase> Services::Database() {
    return State().database;
}
std::shared_ptr<IAuthService> Services::Auth() {
    return State().auth;
}
std::shared_ptr<IAdMediation> Services::Ads() {
    return State().ads;
}
// Drops the locator's reference to the previous service; null uninstalls it. The other setters
// work alike.
void Services::SetDatabase(std::shared_ptr<ICloudDatabase> database) {
    State().database = std::move(database);
}
void Services::SetAuth(std::shared_ptr<IAuthService> auth) {
    State().auth = std::move(auth);
}
void Services::SetAds(std::shared_ptr<IAdMediation> ads) {
    State().ads = std::move(ads);
}
// Replaces these two and leaves the other services alone. A null argument empties its place rather
// than keeping the current service.
void Services::Install(std::shared_ptr<ICloudDatabase> database, std::shared_ptr<IAuthService> auth) {
    State().database = std::move(database);
    State().auth = std::move(auth);
}
std::shared_ptr<IAnalyticsService> Services::Analytics() {
    return State().analytics;
}
std::shared_ptr<IEngineAnalytics> Services::EngineAnalytics() {
    return State().engineAnalytics;
}
std::shared_ptr<IEngineAnalyticsNext> Services::EngineAnalyticsNext() {
    return State().engineAnalyticsNext;
}
void Services::SetAnalytics(std::shared_ptr<IAnalyticsService> analytics) {
    State().analytics = std::move(analytics);
}
void Services::SetEngineAnalytics(std::shared_ptr<IEngineAnalytics> analytics) {
    State().engineAnalytics = std::move(analytics);
}
void Services::SetEngineAnalyticsNext(std::shared_ptr<IEngineAnalyticsNext> analytics) {
    State().engineAnalyticsNext = std::move(analytics);
}
std::shared_ptr<IStoreService> Services::Store() {
    return State().store;
}
void Services::SetStore(std::shared_ptr<IStoreService> store) {
    State().store = std::move(store);
}
std::shared_ptr<IRemoteConfig> Services::RemoteConfig() {
    return State().remoteConfig;
}
std::shared_ptr<ICloudPlatform> Services::CloudPlatform() {
    return State().cloudPlatform;
}
void Services::SetRemoteConfig(std::shared_ptr<IRemoteConfig> remoteConfig) {
    State().remoteConfig = std::move(remoteConfig);
}
void Services::SetCloudPlatform(std::shared_ptr<ICloudPlatform> cloudPlatform) {
    State().cloudPlatform = std::move(cloudPlatform);
}
std::shared_ptr<ICloudStorage> Services::CloudStorage() {
    return State().cloudStorage;
}
void Services::SetCloudStorage(std::shared_ptr<ICloudStorage> storage) {
    State().cloudStorage = std::move(storage);
}
std::shared_ptr<IDeepLinkService> Services::DeepLinks() {
    return State().deepLinks;
}
void Services::SetDeepLinks(std::shared_ptr<IDeepLinkService> links) {
    State().deepLinks = std::move(links);
}
std::shared_ptr<IPushMessaging> Services::Push() {
    return State().push;
}
void Services::SetPush(std::shared_ptr<IPushMessaging> push) {
    State().push = std::move(push);
}
std::shared_ptr<IPermissions> Services::Permissions() {
    return State().permissions;
}
void Services::SetPermissions(std::shared_ptr<IPermissions> permissions) {
    State().permissions = std::move(permissions);
}
// Empties every place but leaves the reset hook registered, so services installed afterwards are
// still dropped by a reset.
void Services::Clear() {
    State() = Holder{};
}

} // namespace platform
