/*
 * Turns the game settings' reaction entries into objects through a registry of factories keyed by
 * kind. RegisterKind fills the registry, Configured walks the settings list and Create picks the
 * factory for each entry, so a kind has to be registered before the first Configured call.
 */
#include "src/push/PushNotificationEvent.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/core/GameSettings.h"

#include <map>

namespace Kovalto::Notification {
namespace {
// Built on the first call, so a static initializer in another source file can register a kind
// whatever the initialization order.
std::map<std::string, PushNotificationEventObject::Factory>& Kinds() {
    static std::map<std::string, PushNotificationEventObject::Factory> kinds;
    return kinds;
}

struct ConfiguredList {
    bool built = false;
    std::vector<std::shared_ptr<PushNotificationEventObject>> objects;
};
} // namespace

bool PushNotificationEventObject::RegisterKind(const std::string& kind, Factory factory) {
    Kinds()[kind] = std::move(factory);
    return true;
}

std::shared_ptr<PushNotificationEventObject> PushNotificationEventObject::Create(const nlohmann::json& entry) {
    std::string kind = entry.is_object() ? entry.value("kind", std::string()) : std::string();
    auto it = Kinds().find(kind);
    if (it == Kinds().end()) {
        engine::Log::Error("Unknown push reaction kind in the game settings: \"" + kind + "\"");
        return nullptr;
    }
    return it->second(entry);
}

const std::vector<std::shared_ptr<PushNotificationEventObject>>& PushNotificationEventObject::Configured() {
    static engine::ResetStatic<ConfiguredList> list;
    auto& l = list.Get();
    if (!l.built) {
        // Set before the loop, so a list that comes out empty still counts as built and skipped
        // entries are not tried again.
        l.built = true;
        for (auto& entry : GameSettings::Instance().pushNotificationEventObjects)
            if (auto object = Create(entry)) l.objects.push_back(std::move(object));
    }
    return l.objects;
}

} // namespace Kovalto::Notification
