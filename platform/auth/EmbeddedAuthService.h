#pragma once
// The sign-in client of one device on the embedded service. The signed-in user is kept in the
// device's data folder (<device>/auth/session.json: a random session token and the user's profile,
// never a password), so a restart restores it; ReloadCurrentUser checks it with the service.
#include "platform/auth/AuthServer.h"
#include "platform/auth/IAuthService.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

struct EmbeddedHub;

class EmbeddedAuthService final : public IAuthService,
                                  public std::enable_shared_from_this<EmbeddedAuthService> {
public:
    EmbeddedAuthService(std::weak_ptr<EmbeddedHub> hub, int endpoint, std::string deviceDataDir);
    ~EmbeddedAuthService() override;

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
    void Call(std::function<void(AuthServer&, const std::string& token, AuthServer::Done)> op,
              OnSuccess onSuccess, AuthCallback callback);
    void Apply(const AuthReply& reply, OnSuccess onSuccess, const std::string& tokenUsed,
               const AuthCallback& cb);
    void Load();
    void Save();
    void SetUser(std::optional<AuthUser> user, std::string token);

    std::weak_ptr<EmbeddedHub> _hub;
    int _endpoint;
    std::string _deviceDir;
    std::optional<AuthUser> _user;
    std::string _token;
};

} // namespace platform
