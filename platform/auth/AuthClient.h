#pragma once
// The sign-in client of one device. The signed-in user is kept in the device's data folder
// (<device>/auth/session.json: a random session token and the user's profile, never a password),
// so a restart restores it; ReloadCurrentUser checks it with the service. The service is reached
// through a transport: the embedded one's simulated link, or the token protocol over HTTP.
#include "platform/auth/AuthServer.h"
#include "platform/auth/IAuthService.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace platform {

class AuthTransport {
public:
    virtual ~AuthTransport() = default;
    virtual bool Open() const = 0;      // false once the service is closed
    virtual bool Connected() const = 0; // false: calls fail at once with NetworkRequestFailed
    // Runs the operation (AuthServer::Dispatch's names) with the session token; `done` on the main
    // thread, on a later frame.
    virtual void Send(const std::string& op, const std::string& token, const nlohmann::json& args,
                      std::function<void(AuthReply)> done) = 0;
};

class AuthClient final : public IAuthService, public std::enable_shared_from_this<AuthClient> {
public:
    AuthClient(std::unique_ptr<AuthTransport> transport, std::string deviceDataDir);
    ~AuthClient() override;
    // The session token of the signed-in user ("" when nobody is).
    const std::string& SessionToken() const { return _token; }
    // The short-lived credential the database sends (services over HTTP): "" when there is none
    // or it has ended. RefreshAccessToken asks for a new one; NeedsAccessToken says when to, well
    // before it ends (in its last quarter).
    std::string AccessToken() const;
    bool NeedsAccessToken() const;
    void RefreshAccessToken();

    void SignInAnonymously(AuthCallback callback) override;
    void SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                    AuthCallback callback) override;
    void CreateUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                        AuthCallback callback) override;
    void LinkWithEmailCredential(const std::string& email, const std::string& password,
                                 AuthCallback callback) override;
    void ReloadCurrentUser(AuthCallback callback) override;
    void SendEmailVerification(AuthCallback callback) override;
    void SendPasswordResetEmail(const std::string& email, AuthCallback callback) override;
    void UpdatePassword(const std::string& newPassword, AuthCallback callback) override;
    void UpdateProfile(const std::string& displayName, const std::string& photoUrl,
                       AuthCallback callback) override;
    void SignOut() override;
    std::optional<AuthUser> CurrentUser() const override { return _user; }
    void OpenMailLink(const std::string& link, const std::string& newPassword,
                      AuthCallback callback) override;
    using IAuthService::OpenMailLink;

private:
    enum class OnSuccess { KeepUser, SetUser, UpdateUser };
    // Runs op on the service side, then applies its reply here and reports it.
    void Call(const std::string& op, nlohmann::json args, OnSuccess onSuccess, AuthCallback callback);
    void Apply(const AuthReply& reply, OnSuccess onSuccess, const std::string& tokenUsed,
               const AuthCallback& cb);
    void Load();
    void Save();
    void SetUser(std::optional<AuthUser> user, std::string token);

    std::unique_ptr<AuthTransport> _transport;
    std::string _deviceDir;
    std::optional<AuthUser> _user;
    std::string _token;
    std::string _access;
    double _accessFrom = 0, _accessUntil = 0; // engine unscaled time
    bool _refreshing = false;
    double _refreshAfter = 0;
};

} // namespace platform
