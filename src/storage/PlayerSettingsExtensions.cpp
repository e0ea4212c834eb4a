/*
 * Reads the version name and code from engine::Application on each call and joins them for
 * display, the name filling {0} and the code {1}.
 */
#include "src/storage/PlayerSettingsExtensions.h"

#include "engine/Application.h"
#include "engine/text/Text.h"

namespace Kovalto {

std::string PlayerSettingsExtensions::GetVersionName() {
    return engine::Application::version;
}

int PlayerSettingsExtensions::GetVersionCode() {
    return engine::Application::versionCode;
}

std::string Version::gameVersion() {
    return engine::Format("v{0}.{1}", PlayerSettingsExtensions::GetVersionName(),
                          PlayerSettingsExtensions::GetVersionCode())
        .text;
}

} // namespace Kovalto
