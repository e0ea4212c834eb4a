#pragma once
// The embedded runtime permissions of one device, kept in <device>/permissions.json (what the user
// answered stays across restarts, as on a phone). A request for a permission the user has not
// answered for good shows the system's prompt on screen (a small overlay that covers nothing, so
// a script that ignores it goes on); Answer() is the user's tap. Below platform level 33 the
// notification permission is granted with the install, as Android does.
#include "engine/Object.h"
#include "platform/permission/IPermissions.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace platform {

enum class PermissionAnswer { Allow, Deny, Never };

class EmbeddedPermissions : public IPermissions, public std::enable_shared_from_this<EmbeddedPermissions> {
public:
    explicit EmbeddedPermissions(std::string deviceDir);
    ~EmbeddedPermissions() override;

    bool HasUserAuthorizedPermission(const std::string& permission) override;
    void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) override;

    // The permission whose prompt is on screen, if any.
    std::optional<std::string> Pending() const;
    // Answers the prompt on screen; false when there is none.
    bool Answer(PermissionAnswer answer, std::string* error = nullptr);
    // "granted", "denied", "never" or "unanswered".
    std::string State(const std::string& permission) const;

    static constexpr const char* kPromptText = "Permitir que o Mirel envie notificações?";

private:
    void Load();
    void Save();
    void ClosePrompt();

    std::string _dir;
    std::map<std::string, std::string> _states;
    std::string _pending;
    PermissionCallbacks _callbacks;
    engine::Ref<engine::GameObject> _prompt;
};

} // namespace platform
