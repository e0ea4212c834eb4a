#pragma once
// The process-wide locator of the outside services: the app and tests install implementations,
// the system reads them. Engine::Reset() returns it to none installed.
#include "platform/ads/IAdMediation.h"
#include "platform/analytics/IAnalyticsService.h"
#include "platform/analytics/IEngineAnalytics.h"
#include "platform/auth/IAuthService.h"
#include "platform/clouddb/ICloudDatabase.h"
#include "platform/files/ICloudStorage.h"
#include "platform/links/IDeepLinkService.h"
#include "platform/permission/IPermissions.h"
#include "platform/push/IPushMessaging.h"
#include "platform/remoteconfig/ICloudPlatform.h"
#include "platform/remoteconfig/IRemoteConfig.h"
#include "platform/store/IStoreService.h"

#include <memory>

namespace platform {

class Services {
public:
    static std::shared_ptr<ICloudDatabase> Database();
    static std::shared_ptr<IAuthService> Auth();
    static std::shared_ptr<IAdMediation> Ads();

    static void SetDatabase(std::shared_ptr<ICloudDatabase> database);
    static void SetAuth(std::shared_ptr<IAuthService> auth);
    static void SetAds(std::shared_ptr<IAdMediation> ads);
    static void Install(std::shared_ptr<ICloudDatabase> database, std::shared_ptr<IAuthService> auth);
    // The analytics back ends: the analytics service and the engine's older and newer interfaces.
    static std::shared_ptr<IAnalyticsService> Analytics();
    static std::shared_ptr<IEngineAnalytics> EngineAnalytics();
    static std::shared_ptr<IEngineAnalyticsNext> EngineAnalyticsNext();
    static void SetAnalytics(std::shared_ptr<IAnalyticsService> analytics);
    static void SetEngineAnalytics(std::shared_ptr<IEngineAnalytics> analytics);
    static void SetEngineAnalyticsNext(std::shared_ptr<IEngineAnalyticsNext> analytics);
    // The store's in-app update and review services.
    static std::shared_ptr<IStoreService> Store();
    static void SetStore(std::shared_ptr<IStoreService> store);

    static std::shared_ptr<IRemoteConfig> RemoteConfig();
    static std::shared_ptr<ICloudPlatform> CloudPlatform();
    static void SetRemoteConfig(std::shared_ptr<IRemoteConfig> remoteConfig);
    static void SetCloudPlatform(std::shared_ptr<ICloudPlatform> cloudPlatform);
    // The cloud file storage (storage addresses to download addresses).
    static std::shared_ptr<ICloudStorage> CloudStorage();
    static void SetCloudStorage(std::shared_ptr<ICloudStorage> storage);
    // The deep-link service (links received, short links, the intent's extras).
    static std::shared_ptr<IDeepLinkService> DeepLinks();
    static void SetDeepLinks(std::shared_ptr<IDeepLinkService> links);
    // Push messaging (token and data messages) and the device's runtime permissions.
    static std::shared_ptr<IPushMessaging> Push();
    static void SetPush(std::shared_ptr<IPushMessaging> push);
    static std::shared_ptr<IPermissions> Permissions();
    static void SetPermissions(std::shared_ptr<IPermissions> permissions);
    static void Clear();
};

} // namespace platform
