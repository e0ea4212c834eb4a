#pragma once
// The installed package's version name and code, as the device reports them.
#include <string>

namespace Kovalto {

class PlayerSettingsExtensions {
public:
    static std::string GetVersionName();
    static int GetVersionCode();
};

// "v" + version name + "." + version code: name 1.2 and code 15 give "v1.2.15".
class Version {
public:
    static std::string gameVersion();
};

} // namespace Kovalto
