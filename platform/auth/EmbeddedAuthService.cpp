/*
 * Runs the device's half of sign-in against an AuthServer held by an EmbeddedHub in the same
 * process. Call copies the current token and sends an operation up the simulated link; the reply
 * comes back through SendConfirmation to Apply, which updates the stored user and posts the
 * caller's result. The public methods differ mainly in the operation they pass and in the
 * OnSuccess mode that tells Apply what to keep. The user and token are mirrored in session.json,
 * which the constructor loads and Save rewrites. Work in flight holds weak pointers, so it keeps
 * neither the hub nor this service alive.
 */
#include "platform/auth/EmbeddedAuthService.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "platform/DurableFile.h"
#include "platform/EmbeddedHub.h"
#include "platform/PrivateFolder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
using nlohmann::json;

namespace {
// Results go through the main thread's queue even when they are known at once, so a caller never
// gets its callback inside its own call. An empty callback is allowed and dropped.
void Post(const AuthCallback& cb, AuthResult r) {
    if (cb) engine::MainThread::Post([cb, r = std::move(r)] { cb(r); });
}

// Builds results for failures found on this device, before the service is asked.
AuthResult Failed(AuthError code, std::string message) {
    AuthResult r;
    r.errorCode = int(code);
    r.error = std::move(message);
    return r;
}

// The keys must match the ones Load reads; without "userId" a saved session is not restored.
json UserJson(const AuthUser& u) {
    return {{"userId", u.userId},     {"displayName", u.displayName}, {"email", u.email},
            {"photoUrl", u.photoUrl}, {"isAnonymous", u.isAnonymous}, {"isEmailVerified", u.isEmailVerified}};
}
} // namespace

EmbeddedAuthService::EmbeddedAuthService(std::weak_ptr<EmbeddedHub> hub, int endpoint,
                                         std::string deviceDataDir)
    : _hub(std::move(hub)), _endpoint(endpoint), _deviceDir(std::move(deviceDataDir)) {
    Load();
}

// The hub may already be gone at shutdown, and then there is no endpoint left to remove.
EmbeddedAuthService::~EmbeddedAuthService() {
    if (auto hub = _hub.lock()) hub->link.RemoveEndpoint(_endpoint);
}

static std::string SessionPath(const std::string& deviceDir) {
    return deviceDir + "/auth/session.json";
}

// Restores the last session without asking the service, so the token may have been revoked
// meanwhile; the next operation that uses it finds out.
void EmbeddedAuthService::Load() {
    std::string text;
    // No device folder or no readable file simply means nobody is signed in, so there is no
    // warning.
    if (_deviceDir.empty() || !DurableFile::Read(SessionPath(_deviceDir), text, nullptr)) return;
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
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
    if (user.userId.empty()) return;
    // The fields are set directly, not through SetUser: in the constructor weak_from_this is still
    // empty, and a restored session needs neither a rewrite of its file nor an AuthStateChanged
    // event.
    _user = user;
    _token = doc["token"];
}

void EmbeddedAuthService::Save() {
    if (_deviceDir.empty()) return;
    std::string path = SessionPath(_deviceDir);
    std::error_code ec;
    // Signed out is stored as no file at all. The error code is ignored because the file may never
    // have existed.
    if (!_user) {
        std::filesystem::remove(path, ec);
        return;
    }
    PrivateFolder::Create(_deviceDir + "/auth", ec);
    std::string error;
    // The file holds a live session token, hence mode 0600, readable by its owner alone. A failed
    // write is only logged: the session goes on in memory but may not survive a restart.
    if (!DurableFile::WriteAtomic(path, json{{"token", _token}, {"user", UserJson(*_user)}}.dump(), &error,
                                  0600))
        engine::Log::Warning("The sign-in session could not be saved: " + error);
}

// Replaces user and token together, saves them, and raises AuthStateChanged only if the identity
// changed: nobody to u1 or u1 to u2 does, u1 to u1 with a new name does not.
void EmbeddedAuthService::SetUser(std::optional<AuthUser> user, std::string token) {
    // Must be worked out before _user is overwritten on the next line.
    bool changed = user.has_value() != _user.has_value() || (user && _user && user->userId != _user->userId);
    _user = std::move(user);
    _token = std::move(token);
    Save();
    if (changed) {
        std::weak_ptr<EmbeddedAuthService> self = weak_from_this();
        engine::MainThread::Post([self] {
            if (auto s = self.lock()) s->AuthStateChanged.Invoke();
        });
    }
}

// Common path of the operations that report a result. A closed service or a cut link is answered
// from here with code 1 or 19; otherwise op runs when the link delivers the message.
void EmbeddedAuthService::Call(std::function<void(AuthServer&, const std::string&, AuthServer::Done)> op,
                               OnSuccess onSuccess, AuthCallback callback) {
    auto hub = _hub.lock();
    if (!hub || !hub->auth)
        return Post(callback, Failed(AuthError::Failure, "The sign-in service is closed."));
    if (!hub->link.Connected(_endpoint))
        return Post(callback,
                    Failed(AuthError::NetworkRequestFailed,
                           "A network error (such as timeout, interrupted connection or unreachable host) "
                           "has occurred."));
    std::weak_ptr<EmbeddedHub> wh = hub;
    std::weak_ptr<EmbeddedAuthService> self = weak_from_this();
    int ep = _endpoint;
    // Copied now because _token may change before the reply arrives; Apply compares the two to
    // spot a reply that belongs to an earlier session.
    std::string token = _token;
    hub->link.SendUp(ep, [wh, self, ep, token, op = std::move(op), onSuccess, callback] {
        auto h = wh.lock();
        if (!h || !h->auth) return;
        auto reply = [wh, self, ep, token, onSuccess, callback](AuthReply r) {
            auto h2 = wh.lock();
            if (!h2) return;
            h2->link.SendConfirmation(ep, SimulatedLink::kSignIn, [self, r, token, onSuccess, callback] {
                if (auto s = self.lock()) s->Apply(r, onSuccess, token, callback);
            });
        };
        std::string err;
        // When TakeFailure supplies an error, it is the answer and op does not run, so the
        // accounts stay untouched.
        if (h->TakeFailure(err)) {
            AuthReply r;
            r.code = int(AuthError::Failure);
            r.error = err;
            return reply(r);
        }
        op(*h->auth, token, reply);
    });
}

// Turns the reply into the caller's result. Stored state is changed before the callback is posted,
// so the callback finds CurrentUser already updated.
void EmbeddedAuthService::Apply(const AuthReply& reply, OnSuccess onSuccess, const std::string& tokenUsed,
                                const AuthCallback& cb) {
    AuthResult r;
    r.isSuccess = reply.code == 0;
    r.errorCode = reply.code;
    r.error = reply.error;
    r.user = reply.user;
    // The token comparison below protects a newer session: if a call made with token A fails as
    // signed out after the device has signed in with token B, B stays.
    if (!r.isSuccess) {
        // A session the service no longer accepts ends here too (as when the hosted token is revoked).
        if (reply.signedOut && _token == tokenUsed && _user) SetUser(std::nullopt, "");
        return Post(cb, r);
    }
    switch (onSuccess) {
    case OnSuccess::SetUser:
        // A reply without a token means the session in use goes on, so the current one is kept.
        if (reply.user) SetUser(reply.user, reply.token.empty() ? _token : reply.token);
        break;
    case OnSuccess::UpdateUser:
        // Only when the session that asked is still the one signed in.
        if (reply.user && _user && _token == tokenUsed && _user->userId == reply.user->userId) {
            // Linking keeps the user id, so SetUser's comparison would miss it; the flip of
            // isAnonymous is what reveals it and raises the event.
            bool linked = _user->isAnonymous != reply.user->isAnonymous;
            _user = reply.user;
            Save();
            if (linked) {
                std::weak_ptr<EmbeddedAuthService> self = weak_from_this();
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

// The current token is sent along, empty when nobody is signed in, so the service can see an
// existing session.
void EmbeddedAuthService::SignInAnonymously(AuthCallback callback) {
    Call([](AuthServer& s, const std::string& token,
            AuthServer::Done done) { s.SignInAnonymously(token, done); },
         OnSuccess::SetUser, std::move(callback));
}

// Email and password are captured by value because op runs later, when the caller's strings may be
// gone.
void EmbeddedAuthService::SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                                     AuthCallback callback) {
    Call([email, password](AuthServer& s, const std::string&,
                           AuthServer::Done done) { s.SignInWithEmail(email, password, done); },
         OnSuccess::SetUser, std::move(callback));
}

void EmbeddedAuthService::CreateUserWithEmailAndPassword(const std::string& email,
                                                         const std::string& password, AuthCallback callback) {
    Call([email, password](AuthServer& s, const std::string&,
                           AuthServer::Done done) { s.CreateUser(email, password, done); },
         OnSuccess::SetUser, std::move(callback));
}

void EmbeddedAuthService::LinkWithEmailCredential(const std::string& email, const std::string& password,
                                                  AuthCallback callback) {
    // Answered locally: without a user there is no token to send, so the link is not used.
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call([email, password](AuthServer& s, const std::string& token,
                           AuthServer::Done done) { s.Link(token, email, password, done); },
         OnSuccess::UpdateUser, std::move(callback));
}

void EmbeddedAuthService::ReloadCurrentUser(AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call([](AuthServer& s, const std::string& token, AuthServer::Done done) { s.Reload(token, done); },
         OnSuccess::UpdateUser, std::move(callback));
}

// Sending the mail changes nothing stored here, hence KeepUser; the verified flag arrives later
// through ReloadCurrentUser.
void EmbeddedAuthService::SendEmailVerification(AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call([](AuthServer& s, const std::string& token,
            AuthServer::Done done) { s.SendVerification(token, done); },
         OnSuccess::KeepUser, std::move(callback));
}

// Needs no signed-in user, since the account is named by its email alone.
void EmbeddedAuthService::SendPasswordResetEmail(const std::string& email, AuthCallback callback) {
    Call([email](AuthServer& s, const std::string&,
                 AuthServer::Done done) { s.SendPasswordReset(email, done); },
         OnSuccess::KeepUser, std::move(callback));
}

// UpdateUser refreshes the profile only; the device goes on with the token it already has.
void EmbeddedAuthService::UpdatePassword(const std::string& newPassword, AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call([newPassword](AuthServer& s, const std::string& token,
                       AuthServer::Done done) { s.UpdatePassword(token, newPassword, done); },
         OnSuccess::UpdateUser, std::move(callback));
}

void EmbeddedAuthService::UpdateProfile(const std::string& displayName, const std::string& photoUrl,
                                        AuthCallback callback) {
    if (!_user) return Post(callback, Failed(AuthError::NoSignedInUser, "There is no signed-in user."));
    Call(
        [displayName, photoUrl](AuthServer& s, const std::string& token, AuthServer::Done done) {
            s.UpdateProfile(token, displayName, photoUrl, done);
        },
        OnSuccess::UpdateUser, std::move(callback));
}

void EmbeddedAuthService::SignOut() {
    if (!_user) return;
    // Taken before SetUser clears _token, because the service needs it to end the session.
    std::string token = _token;
    SetUser(std::nullopt, "");
    // Tell the service the session is over; if the link is down the token is simply forgotten here.
    auto hub = _hub.lock();
    if (!hub || !hub->link.Connected(_endpoint)) return;
    std::weak_ptr<EmbeddedHub> wh = hub;
    // No reply is awaited. The message captures the hub and token but not this object, so it can
    // still be delivered after the service object is destroyed.
    hub->link.SendUp(_endpoint, [wh, token] {
        if (auto h = wh.lock(); h && h->auth) h->auth->SignOut(token);
    });
}

// Works without a signed-in user. KeepUser leaves the local profile as it was, so after a
// verification link ReloadCurrentUser is needed to see the email as verified.
void EmbeddedAuthService::OpenMailLink(const std::string& link, const std::string& newPassword,
                                       AuthCallback callback) {
    Call([link, newPassword](AuthServer& s, const std::string&,
                             AuthServer::Done done) { s.OpenMailLink(link, newPassword, done); },
         OnSuccess::KeepUser, std::move(callback));
}

} // namespace platform
