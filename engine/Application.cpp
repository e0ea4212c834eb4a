/*
 * Holds the process-wide device facts as plain static values, and records requests to the device
 * instead of carrying them out: OpenURL only appends to a list and logs.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

std::string Application::persistentDataPath;
std::string Application::identifier = "com.kovalto.mirel";
std::string Application::version = "1.0.0";
int Application::versionCode = 1;
int Application::platformApiLevel = 33;
std::string Application::deviceUniqueIdentifier = "device-0";
std::string Application::systemLanguage = "Portuguese";
NetworkReachability Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
std::string Application::platform = "Android";
std::vector<std::string> Application::openedUrls;
std::string Application::clipboard;
bool Application::quitRequested = false;

void Application::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    Log::Info("OpenURL: " + url);
}

// Repeats the initial values above, so a changed default must be changed in both places.
// persistentDataPath is left as the host set it.
void Application::Reset() {
    identifier = "com.kovalto.mirel";
    version = "1.0.0";
    versionCode = 1;
    platformApiLevel = 33;
    deviceUniqueIdentifier = "device-0";
    systemLanguage = "Portuguese";
    internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    platform = "Android";
    openedUrls.clear();
    clipboard.clear();
    quitRequested = false;
}

} // namespace engine
