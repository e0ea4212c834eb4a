#pragma once
// The service side of the embedded sign-in: accounts under <server dir>/auth/users.json (salted
// slow password hashes, never passwords; session tokens and mail codes only as SHA-256), the
// hosted service's rules and error codes, and mails written to <server dir>/outbox/. Password
// hashing runs on worker threads; Poll() finishes it on the main thread.
#include "platform/EmbeddedServices.h"
#include "platform/auth/IAuthService.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AuthReply {
    int code = 0; // AuthError
    std::string error;
    std::optional<AuthUser> user;
    std::string token;      // a new session token, when the operation signed someone in
    bool signedOut = false; // the caller's session is no longer valid
    // Over HTTP: a short-lived credential for the database, and how long it lasts.
    std::string accessToken;
    int64_t accessExpiresInMs = 0;
};

class AuthServer {
public:
    using Done = std::function<void(AuthReply)>;

    static std::unique_ptr<AuthServer> Open(const std::string& serverDir, const EmbeddedOptions& options,
                                            std::string& error);
    ~AuthServer();

    void SignInAnonymously(const std::string& token, Done done);
    void SignInWithEmail(const std::string& email, const std::string& password, Done done);
    void CreateUser(const std::string& email, const std::string& password, Done done);
    void Link(const std::string& token, const std::string& email, const std::string& password, Done done);
    void Reload(const std::string& token, Done done);
    void SendVerification(const std::string& token, Done done);
    void SendPasswordReset(const std::string& email, Done done);
    void UpdatePassword(const std::string& token, const std::string& newPassword, Done done);
    void UpdateProfile(const std::string& token, const std::string& displayName, const std::string& photoUrl,
                       Done done);
    void SignOut(const std::string& token);
    void OpenMailLink(const std::string& link, const std::string& newPassword, Done done);

    // Runs the operation named `op` (the token protocol's names: signUpAnonymous, signIn, signUp,
    // link, reload, sendVerification, sendPasswordReset, updatePassword, updateProfile,
    // openMailLink, signOut) with its arguments (email, password, displayName, photoUrl, link).
    // False for an unknown name.
    bool Dispatch(const std::string& op, const std::string& token, const nlohmann::json& args, Done done);

    // The user id of a valid session token ("" when the token is unknown, revoked, or its user is
    // gone or disabled): how the database service checks who is asking.
    std::string SessionUid(const std::string& token);

    // Finishes hashing work that is done; true while some is still running.
    bool Poll();
    bool Busy() const { return !_jobs.empty(); }
    // Writes users.json when something changed.
    bool Flush(std::string* error = nullptr);
    bool Durable() const { return !_dirty; }

    std::string OutboxDir() const { return _serverDir + "/outbox"; }
    static std::string LinkInMail(const std::string& text);
    // Disables or enables an account (console and tests).
    bool SetDisabled(const std::string& email, bool disabled);

    // A hash still running after this much engine time is waited for, so sessions in virtual time
    // (tests, scripts) see it finish within a bounded time; in real time it is done long before.
    static constexpr double kMaxHashLagSeconds = 0.5;
    static constexpr int kMaxFailedSignIns = 5;
    static constexpr int64_t kLockMs = 60'000;
    static constexpr int64_t kRecentLoginMs = 5 * 60'000;
    static constexpr int64_t kVerifyCodeMs = 3 * 24 * 3600'000LL;
    static constexpr int64_t kResetCodeMs = 3600'000;

private:
    AuthServer() = default;
    struct Record {
        std::string uid, email, displayName, photoUrl, passwordHash;
        bool anonymous = false, verified = false, disabled = false;
        int failedSignIns = 0;
        int64_t lockedUntil = 0;
    };
    struct Job {
        std::future<std::string> result;
        std::function<void(std::string)> then;
        double startedAt = 0; // engine unscaled time
    };
    int64_t NowMs() const;
    bool Load(std::string& error);
    Record* FindByEmail(const std::string& email);
    Record* FindByUid(const std::string& uid);
    // The session's user, or a reply with 24, 17, 18 or 5.
    Record* SessionUser(const std::string& token, AuthReply& fail, int64_t* signedInAt = nullptr);
    std::string NewSession(const std::string& uid);
    void RevokeSessions(const std::string& uid, const std::string& keepToken);
    static AuthUser ToUser(const Record& r);
    std::string NewCode(const std::string& uid, const std::string& mode, int64_t validMs);
    bool WriteMail(const std::string& to, const std::string& kind, const std::string& subject,
                   const std::string& body, std::string* error);
    void Hash(std::string password, std::function<void(std::string)> then);
    void Check(std::string password, std::string stored, std::function<void(bool)> then);

    std::string _serverDir;
    EmbeddedOptions _options;
    std::map<std::string, Record> _users;                // by uid
    nlohmann::json _sessions = nlohmann::json::object(); // sha256(token) -> {uid, at, revoked}
    nlohmann::json _codes = nlohmann::json::object();    // sha256(code) -> {uid, mode, expires}
    std::vector<Job> _jobs;
    bool _dirty = false;
    int _mailSeq = 0;
};

} // namespace platform
