#pragma once
// Device and application facts, and the small device services (open URL, clipboard, quit).
// Hosts set them at start; tests set what they need.
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    static std::string persistentDataPath; // the app's data folder
    static std::string identifier;         // package identifier
    static std::string version;            // version name
    static int versionCode;
    static int platformApiLevel;           // Android's Build.VERSION.SDK_INT
    static std::string deviceUniqueIdentifier;
    static std::string systemLanguage;     // e.g. "Portuguese"
    static NetworkReachability internetReachability;
    static std::string platform;           // "Android"

    // Recorded so the console and tests can see what the app asked the device to do.
    static std::vector<std::string> openedUrls;
    static void OpenURL(const std::string& url);
    static std::string clipboard;
    static bool quitRequested;
    static void Quit() { quitRequested = true; }

    static void Reset();
};

} // namespace engine
