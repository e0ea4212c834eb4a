#pragma once
// Android's runtime permissions: whether the user has authorized one, and a request whose answer
// comes through exactly one of three callbacks, each given the permission's name, on a later frame.
#include <functional>
#include <string>

namespace platform {

struct PermissionCallbacks {
    std::function<void(const std::string&)> PermissionDenied;
    std::function<void(const std::string&)> PermissionGranted;
    std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class IPermissions {
public:
    static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
    virtual ~IPermissions() = default;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
    virtual void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) = 0;
};

} // namespace platform
