/*
 * Keeps one signed-in user, with the session token saved on the device and a short-lived access
 * token derived from it. Public operations go through Call, which sends the current token with the
 * request; the reply comes back to Apply, which updates user and tokens and posts the caller's
 * result to the main thread. SignOut instead ends the session locally first and ignores the
 * service's answer. Replies and notices hold weak references, so the client must be owned by a
 * shared_ptr or they are dropped.
 */
#include "platform/auth/AuthClient.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Time.h"
#include "platform/DurableFile.h"
#include "platform/PrivateFolder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
using nlohmann::json;

namespace {
// Results are queued even for failures found at once, so a callback never runs inside the call
// that took it. An empty callback is skipped.
void Post(const AuthCallback& cb, AuthResult r) {
    if (cb) engine::MainThread::Post([cb, r = std::move(r)] { cb(r); });
}

AuthResult Failed(AuthError code, std::string message) {
    AuthResult r;
    r.errorCode = int(code);
    r.error = std::move(message);
    return r;
}

// Load reads these same keys back, so a key renamed here must be renamed there too.
json UserJson(const AuthUser& u) {
    return {{"userId", u.userId},     {"displayName", u.displayName}, {"email", u.email},
            {"photoUrl", u.photoUrl}, {"isAnonymous", u.isAnonymous}, {"isEmailVerified", u.isEmailVerified}};
}
} // namespace

AuthClient::AuthClient(std::unique_ptr<AuthTransport> transport, std::string deviceDataDir)
    : _transport(std::move(transport)), _deviceDir(std::move(deviceDataDir)) {
    Load();
}

AuthClient::~AuthClient() = default;

static std::string SessionPath(const std::string& deviceDir) {
    return deviceDir + "/auth/session.json";
}

// Restores the saved session without raising AuthStateChanged. The access token is not in the
// file, so a restored session has to request one.
void AuthClient::Load() {
    std::string text;
    if (_deviceDir.empty() || !DurableFile::Read(SessionPath(_deviceDir), text, nullptr)) return;
    // With exceptions off, broken text gives a discarded value, which is not an object. That test
    // must come first, because value() throws on anything but an object.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.value("user", json()).is_object() ||
        !doc.value("token", json()).is_string()) {
        engine::Log::Warning("The saved sign-in session is unreadable; nobody is signed in.");
        return;
    }
    const json& u = doc["user"];
    AuthUser user;
    user.userId = u.value("userId", "");
    user.displayName = u.value("displayName", "");
    user.email = u.value("email", "");
    user.photoUrl = u.value("photoUrl", "");
    user.isAnonymous = u.value("isAnonymous", false);
    user.isEmailVerified = u.value("isEmailVerified", false);
    // User and token are assigned together after the last check, so a rejected file leaves neither
    // set.
    if (user.userId.empty()) return;
    _user = user;
    _token = doc["token"];
}

void AuthClient::Save() {
    if (_deviceDir.empty()) return;
    std::string path = SessionPath(_deviceDir);
    std::error_code ec;
    // No user means no session file, so the next start finds nobody signed in. The error code
    // keeps a failed removal from throwing.
    if (!_user) {
        std::filesystem::remove(path, ec);
        return;
    }
    PrivateFolder::Create(_deviceDir + "/auth", ec);
    std::string error;
    // The file holds the session token, so mode 0600 limits it to its owner. If the write fails,
    // the session carries on in memory.
    if (!DurableFile::WriteAtomic(path, json{{"token", _token}, {"user", UserJson(*_user)}}.dump(), &error,
                                  0600))
        engine::Log::Warning("The sign-in session could not be saved: " + error);
}

// Gives an empty string from the moment of expiry, so callers need no clock check of their own.
std::string AuthClient::AccessToken() const {
    return engine::Time::unscaledTime < _accessUntil ? _access : std::string();
}

bool AuthClient::NeedsAccessToken() const {
    if (!_user || _token.empty() || _refreshing) return false;
    double now = engine::Time::unscaledTime;
    if (now < _refreshAfter) return false;
    // Renewal is due in the last quarter of the lifetime. A token received at 100 and valid until
    // 160 is due from 160 - 60 / 4 = 145, while AccessToken still hands out the old one until 160.
    return _access.empty() || now >= _accessUntil - (_accessUntil - _accessFrom) / 4;
}

void AuthClient::RefreshAccessToken() {
    if (!_user || _token.empty() || _refreshing) return;
    // Cleared only in the callback below, so every path through Call and Apply has to post its
    // result, or renewal would stop for good.
    _refreshing = true;
    std::weak_ptr<AuthClient> self = weak_from_this();
    Call("token", json::object(), OnSuccess::KeepUser, [self](const AuthResult& r) {
        auto s = self.lock();
        if (!s) return;
        s->_refreshing = false;
        // A service out of reach is asked again a second later, not every frame.
        if (!r.isSuccess) s->_refreshAfter = engine::Time::unscaledTime + 1;
    });
}

void AuthClient::SetUser(std::optional<AuthUser> user, std::string token) {
    // Compared before the move below empties the argument. Only the id counts: going from nobody
    // to "a" or from "a" to "b" is a change, while new profile data for "a" is not.
    bool changed = user.has_value() != _user.has_value() || (user && _user && user->userId != _user->userId);
    _user = std::move(user);
    if (_token != token) _access.clear(); // it stood for the session that ended
    _token = std::move(token);
    Save();
    if (changed) {
        std::weak_ptr<AuthClient> self = weak_from_this();
        // Listeners run later and see the state at that time, which may be newer than the change
        // that queued this.
        engine::MainThread::Post([self] {
            if (auto s = self.lock()) s->AuthStateChanged.Invoke();
        });
    }
}

void AuthClient::Call(const std::string& op, json args, OnSuccess onSuccess, AuthCallback callback) {
    if (!_transport->Open())
        return Post(callback, Failed(AuthError::Failure, "The sign-in service is closed."));
    if (!_transport->Connected())
        return Post(callback,
                    Failed(AuthError::NetworkRequestFailed,
                           "A network error (such as timeout, interrupted connection or unreachable host) "
                           "has occurred."));
    std::weak_ptr<AuthClient> self = weak_from_this();
    // A copy of the token travels with the request, so Apply can tell whether the session changed
    // while the reply was under way.
    std::string token = _token;
    _transport->Send(op, token, args, [self, token, onSuccess, callback](AuthReply r) {
        if (auto s = self.lock()) s->Apply(r, onSuccess, token, callback);
    });
}

// Applies a reply according to what the operation may change. Apart from a new sign-in, a reply
// touches the session only if the token it was sent with is still current.
void AuthClient::Apply(const AuthReply& reply, OnSuccess onSuccess, const std::string& tokenUsed,
                       const AuthCallback& cb) {
    AuthResult r;
    r.isSuccess = reply.code == 0;
    r.errorCode = reply.code;
    r.error = reply.error;
    r.user = reply.user;
    if (r.isSuccess && !reply.accessToken.empty() &&
        (onSuccess == OnSuccess::SetUser || _token == tokenUsed)) {
        // Kept only in memory: it is short-lived, and the session brings a new one.
        auto keep = [this, access = reply.accessToken, ms = reply.accessExpiresInMs] {
            _access = access;
            _accessFrom = engine::Time::unscaledTime;
            // The lifetime arrives in milliseconds and the clock runs in seconds: 900000 becomes
            // 900 seconds, counted from the reply's arrival.
            _accessUntil = _accessFrom + double(ms) / 1000;
        };
        if (onSuccess != OnSuccess::SetUser)
            keep();
        else if (reply.user) {
            // SetUser must come before keep(), because it clears the access token when the session
            // token changes and would wipe the new one. An empty reply token leaves the current
            // one in place.
            SetUser(reply.user, reply.token.empty() ? _token : reply.token);
            keep();
            return Post(cb, r);
        }
    }
    if (!r.isSuccess) {
        // A session the service no longer accepts ends here too (as when the hosted token is revoked).
        if (reply.signedOut && _token == tokenUsed && _user) SetUser(std::nullopt, "");
        return Post(cb, r);
    }
    switch (onSuccess) {
    case OnSuccess::SetUser:
        // Reached by a sign-in whose reply brought no access token; the one with both has already
        // returned above.
        if (reply.user) SetUser(reply.user, reply.token.empty() ? _token : reply.token);
        break;
    case OnSuccess::UpdateUser:
        // Only when the session that asked is still the one signed in.
        if (reply.user && _user && _token == tokenUsed && _user->userId == reply.user->userId) {
            // Must be read before the user is replaced. Linking keeps the id, so the id comparison
            // in SetUser would miss it; the flip from anonymous to not is what triggers the
            // notice.
            bool linked = _user->isAnonymous != reply.user->isAnonymous;
            _user = reply.user;
            Save();
            if (linked) {
                std::weak_ptr<AuthClient> self = weak_from_this();
                engine::MainThread::Post([self] {
                    if (auto s = self.lock()) s->AuthStateChanged.Invoke();
                });
            }
        }
        break;
    case OnSuccess::KeepUser:
        break;
    }
    Post(cb, r);
}

// The current session stays in place until a successful reply replaces it, so a failed attempt
// signs nobody out.
void AuthClient::SignInAnonymously(AuthCallback callback) {
    Call("signUpAnonymous", json::object(), OnSuccess::SetUser, std::move(callback));
}

void AuthClient::SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                            AuthCallback callback) {
    Call("signIn", {{"email", email}, {"password", password}}, OnSuccess::SetUser, std::move(callback));
}

void AuthClient::CreateUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                                AuthCallback callback) {
    Call("signUp", {{"email", email}, {"password", password}}, OnSuccess::SetUser, std::move(callback));
}

void AuthClient::LinkWithEmailCredential(const std::string& email, const std::string& password,
                                         AuthCallback callback) {
    // Answered here without a request, since there is no session to act on.
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call("link", {{"email", email}, {"password", password}}, OnSuccess::UpdateUser, std::move(callback));
}

void AuthClient::ReloadCurrentUser(AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call("reload", json::object(), OnSuccess::UpdateUser, std::move(callback));
}

void AuthClient::SendEmailVerification(AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call("sendVerification", json::object(), OnSuccess::KeepUser, std::move(callback));
}

// Needs no signed-in user and leaves any current one untouched.
void AuthClient::SendPasswordResetEmail(const std::string& email, AuthCallback callback) {
    Call("sendPasswordReset", {{"email", email}}, OnSuccess::KeepUser, std::move(callback));
}

void AuthClient::UpdatePassword(const std::string& newPassword, AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call("updatePassword", {{"password", newPassword}}, OnSuccess::UpdateUser, std::move(callback));
}

void AuthClient::UpdateProfile(const std::string& displayName, const std::string& photoUrl,
                               AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call("updateProfile", {{"displayName", displayName}, {"photoUrl", photoUrl}}, OnSuccess::UpdateUser,
         std::move(callback));
}

void AuthClient::SignOut() {
    if (!_user) return;
    // Copied first because SetUser clears the member, and the service needs the token to know
    // which session ended.
    std::string token = _token;
    SetUser(std::nullopt, "");
    // Tell the service the session is over; if the link is down the token is simply forgotten here.
    if (_transport->Open() && _transport->Connected())
        _transport->Send("signOut", token, json::object(), [](AuthReply) {});
}

void AuthClient::OpenMailLink(const std::string& link, const std::string& newPassword,
                              AuthCallback callback) {
    // The reply does not alter the local user, so a changed e-mail status shows only after an
    // update such as ReloadCurrentUser.
    Call("openMailLink", {{"link", link}, {"password", newPassword}}, OnSuccess::KeepUser,
         std::move(callback));
}

} // namespace platform
