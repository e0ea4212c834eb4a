#pragma once
// The sign-in service the system talks to: anonymous and email accounts, linking, mails, profile.
// Every completion is delivered on the main thread through the engine's queue, never inside the
// call that started it. Failures carry a readable message and the numeric code of AuthError.
#include "engine/Event.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Numeric error codes, as the system checks them.
enum class AuthError : int {
    None = 0,
    Failure = 1,
    InvalidCredential = 4,
    UserDisabled = 5,
    AccountExistsWithDifferentCredentials = 6,
    OperationNotAllowed = 7,
    EmailAlreadyInUse = 8,
    RequiresRecentLogin = 9,
    CredentialAlreadyInUse = 10,
    InvalidEmail = 11,
    WrongPassword = 12,
    TooManyRequests = 13,
    UserNotFound = 14,
    InvalidUserToken = 17,
    UserTokenExpired = 18,
    NetworkRequestFailed = 19,
    UserMismatch = 22,
    WeakPassword = 23,
    NoSignedInUser = 24,
    ExpiredActionCode = 26,
    InvalidActionCode = 27,
    MissingEmail = 37,
    MissingPassword = 38,
    UnverifiedEmail = 74,
};

struct AuthUser {
    std::string userId;
    std::string displayName;
    std::string email;
    std::string photoUrl;
    bool isAnonymous = false;
    bool isEmailVerified = false;
};

struct AuthResult {
    bool isSuccess = false;
    std::string error;            // empty on success
    int errorCode = 0;            // an AuthError value
    std::optional<AuthUser> user; // the user the operation signed in or changed, when there is one

    AuthError code() const { return static_cast<AuthError>(errorCode); }
};

using AuthCallback = std::function<void(const AuthResult&)>;

class IAuthService {
public:
    virtual ~IAuthService() = default;

    virtual void SignInAnonymously(AuthCallback callback) = 0;
    virtual void SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                            AuthCallback callback) = 0;
    virtual void CreateUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                                AuthCallback callback) = 0;
    // Turns the current (anonymous) user into an email account; the user id stays.
    virtual void LinkWithEmailCredential(const std::string& email, const std::string& password,
                                         AuthCallback callback) = 0;
    // Refreshes CurrentUser() from the service (e.g. the verified flag after the mail link).
    virtual void ReloadCurrentUser(AuthCallback callback) = 0;
    virtual void SendEmailVerification(AuthCallback callback) = 0;
    virtual void SendPasswordResetEmail(const std::string& email, AuthCallback callback) = 0;
    virtual void UpdatePassword(const std::string& newPassword, AuthCallback callback) = 0;
    virtual void UpdateProfile(const std::string& displayName, const std::string& photoUrl,
                               AuthCallback callback) = 0;
    // Local and immediate; raises AuthStateChanged when someone was signed in.
    virtual void SignOut() = 0;

    // The signed-in user as last known on this device, or nothing.
    virtual std::optional<AuthUser> CurrentUser() const = 0;

    // Opens a link from a mail of the outbox: a verification link verifies the email; a
    // password-reset link sets newPassword (required for reset links, ignored otherwise).
    virtual void OpenMailLink(const std::string& link, const std::string& newPassword,
                              AuthCallback callback) = 0;
    void OpenMailLink(const std::string& link, AuthCallback callback) {
        OpenMailLink(link, "", std::move(callback));
    }

    // Raised on the main thread whenever the signed-in user changes (sign-in, sign-out, link).
    engine::Event<> AuthStateChanged;
};

} // namespace platform
