/*
 * Keeps the accounts, sessions and mail codes of a sign-in service in memory and in one JSON file.
 * Dispatch picks an operation by name; it validates its input, finds the user by email or session
 * token, and reports through `done`. Operations that need a password hash hand a continuation to
 * Hash or Check; unless hashing is inline, it runs from a later Poll, so Poll has to be called
 * regularly. Changes only set _dirty, and Flush writes them out. Session tokens and mail codes are
 * stored as SHA-256 hashes, so the plain values exist only in replies and mails.
 */
#include "platform/auth/AuthServer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "platform/DurableFile.h"
#include "platform/PrivateFolder.h"
#include "platform/auth/PasswordHash.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

namespace platform {
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Start of the links put in mails, and the text LinkInMail searches for, so the two must stay the
// same. OpenMailLink reads only the query part of a link and does not compare this base.
const char* kActionBase = "https://auth.mirel.local/__/auth/action";

// Builds a reply that carries only a code and a message. SessionUser adds signedOut afterwards
// where the client's session has ended.
AuthReply Fail(AuthError code, std::string message) {
    AuthReply r;
    r.code = int(code);
    r.error = std::move(message);
    return r;
}

// Emails are stored and compared in this form. The unsigned char parameter matters: std::tolower
// is undefined for negative values, which the bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool ValidEmail(const std::string& e) {
    if (e.size() > 254) return false;
    auto at = e.find('@');
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
    std::string domain = e.substr(at + 1);
    auto dot = domain.find('.');
    // The test for a missing dot comes first, so back() is not reached with an empty domain, as in
    // "a@".
    if (dot == std::string::npos || dot == 0 || domain.back() == '.') return false;
    // Bytes from 0x80 up pass, so UTF-8 letters are accepted. Control characters, spaces and the
    // listed punctuation are refused.
    for (unsigned char c : e)
        if (c <= ' ' || c == 0x7F || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
            c == ':' || c == '\\' || c == '"' || c == '[' || c == ']')
            return false;
    return true;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so the password minimum is in
// characters, not bytes. "senhã" is 6 bytes but counts as 5, and is too short for a new password.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Checks shared by every operation that takes a new email and password.
std::optional<AuthReply> CheckCredential(const std::string& email, const std::string& password,
                                         bool newPassword) {
    // Missing fields are reported before badly formed ones. The length rule applies only to new
    // passwords; at sign-in a short one goes on to be compared with the stored hash and fails
    // there as a wrong password.
    if (email.empty()) return Fail(AuthError::MissingEmail, "An email address must be provided.");
    if (password.empty()) return Fail(AuthError::MissingPassword, "A password must be provided.");
    if (!ValidEmail(email)) return Fail(AuthError::InvalidEmail, "The email address is badly formatted.");
    if (newPassword && CodePoints(password) < 6)
        return Fail(AuthError::WeakPassword, "The password must be 6 characters long or more.");
    return std::nullopt;
}

// Returns the value of the first parameter with exactly this name, or "" when there is none.
// Values come back as written, with no percent-decoding. For "?mode=verifyEmail&oobCode=abc" the
// first pair ends at index 16, the search goes on at 17, and "oobCode" gives "abc".
std::string QueryParam(const std::string& link, const std::string& name) {
    auto q = link.find('?');
    if (q == std::string::npos) return {};
    std::string query = link.substr(q + 1);
    std::size_t i = 0;
    while (i <= query.size()) {
        auto amp = query.find('&', i);
        // The last pair has no '&' after it, so it ends at the end of the query; i then becomes
        // size + 1, which ends the loop.
        if (amp == std::string::npos) amp = query.size();
        std::string pair = query.substr(i, amp - i);
        auto eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        i = amp + 1;
    }
    return {};
}
} // namespace

// Returns null with `error` set when the stored data cannot be loaded. The folder and options are
// set first because Load works from them. Load must leave _dirty alone: the destructor flushes,
// and would otherwise replace a file that could not be read with an empty one.
std::unique_ptr<AuthServer> AuthServer::Open(const std::string& serverDir, const EmbeddedOptions& options,
                                             std::string& error) {
    std::unique_ptr<AuthServer> s(new AuthServer());
    s->_serverDir = serverDir;
    s->_options = options;
    if (!s->Load(error)) return nullptr;
    return s;
}

// Waits for hashes still being computed but does not run their continuations, so those operations
// report nothing and change nothing. To let them finish, call Poll until it returns false before
// destroying the server.
AuthServer::~AuthServer() {
    for (auto& j : _jobs)
        j.result.wait();
    Flush();
}

// Every expiry, lock and sign-in age is measured with this clock, so a serverClock in the options
// moves them all together. It must count in milliseconds, like the constants added to it.
int64_t AuthServer::NowMs() const {
    if (_options.serverClock) return _options.serverClock();
    return engine::WallClock::NowUtc().time_since_epoch().count();
}

bool AuthServer::Load(std::string& error) {
    std::error_code ec;
    PrivateFolder::Create(_serverDir + "/auth", ec);
    PrivateFolder::Create(OutboxDir(), ec);
    if (ec) {
        error = "Cannot create the sign-in folders under " + _serverDir + ": " + ec.message();
        return false;
    }
    std::string path = _serverDir + "/auth/users.json";
    // No file means a service without accounts yet, which is not an error.
    if (!fs::exists(path)) return true;
    std::string text;
    if (!DurableFile::Read(path, text, &error)) return false;
    // Parsing with exceptions off gives a discarded value for bad text. That is not an object
    // either, so one test covers broken JSON and JSON of the wrong kind.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        error = "Cannot load " + path + ": not valid JSON.";
        return false;
    }
    // A missing field takes its default, but one of the wrong type makes value() throw, and the
    // whole load fails rather than going on with part of the accounts.
    try {
        json users = doc.value("users", json::object());
        for (auto& [uid, u] : users.items()) {
            Record r;
            r.uid = uid;
            r.email = u.value("email", "");
            r.displayName = u.value("displayName", "");
            r.photoUrl = u.value("photoUrl", "");
            r.passwordHash = u.value("passwordHash", "");
            r.anonymous = u.value("anonymous", false);
            r.verified = u.value("emailVerified", false);
            r.disabled = u.value("disabled", false);
            r.failedSignIns = u.value("failedSignIns", 0);
            r.lockedUntil = u.value("lockedUntil", int64_t(0));
            _users[uid] = r;
        }
        _sessions = doc.value("sessions", json::object());
        _codes = doc.value("codes", json::object());
    } catch (const std::exception& e) {
        error = "Cannot load " + path + ": " + e.what();
        return false;
    }
    return true;
}

// Writes the whole state if anything has changed since the last successful write. On failure
// _dirty stays set, so the next call tries again. Mode 0600 leaves the file readable and writable
// by its owner only.
bool AuthServer::Flush(std::string* error) {
    if (!_dirty) return true;
    json users = json::object();
    for (auto& [uid, r] : _users)
        users[uid] = {{"email", r.email},
                      {"displayName", r.displayName},
                      {"photoUrl", r.photoUrl},
                      {"passwordHash", r.passwordHash},
                      {"anonymous", r.anonymous},
                      {"emailVerified", r.verified},
                      {"disabled", r.disabled},
                      {"failedSignIns", r.failedSignIns},
                      {"lockedUntil", r.lockedUntil}};
    // Expired mail codes are dropped here.
    int64_t now = NowMs();
    // erase returns the next element, so the iterator moves on by itself only when the code is
    // kept. Once dropped here, an expired code is reported by OpenMailLink as invalid, no longer
    // as expired.
    for (auto it = _codes.begin(); it != _codes.end();) {
        if (it->value("expires", int64_t(0)) < now)
            it = _codes.erase(it);
        else
            ++it;
    }
    json doc{{"users", users}, {"sessions", _sessions}, {"codes", _codes}};
    if (!DurableFile::WriteAtomic(_serverDir + "/auth/users.json", doc.dump(1), error, 0600,
                                  _options.durability == Durability::Sync))
        return false;
    _dirty = false;
    return true;
}

// Goes through all users. The argument is lower-cased to match the stored emails, which CreateUser
// and Link save in lower case. Anonymous users have an empty email and are skipped, so an empty
// argument matches nobody.
AuthServer::Record* AuthServer::FindByEmail(const std::string& email) {
    std::string e = Lower(email);
    for (auto& [uid, r] : _users)
        if (!r.email.empty() && r.email == e) return &r;
    return nullptr;
}

AuthServer::Record* AuthServer::FindByUid(const std::string& uid) {
    auto it = _users.find(uid);
    return it == _users.end() ? nullptr : &it->second;
}

// Copies only what a client may see: the password hash, the failure count, the lock and the
// disabled flag stay out of replies.
AuthUser AuthServer::ToUser(const Record& r) {
    AuthUser u;
    u.userId = r.uid;
    u.displayName = r.displayName;
    u.email = r.email;
    u.photoUrl = r.photoUrl;
    u.isAnonymous = r.anonymous;
    u.isEmailVerified = r.verified;
    return u;
}

// Turns a session token into its user; operations on the signed-in user start here. On null,
// `fail` holds the reply to send. An empty token just means nobody is signed in, while the other
// failures also set signedOut, as that session can't be used. signedInAt is written only on
// success.
AuthServer::Record* AuthServer::SessionUser(const std::string& token, AuthReply& fail, int64_t* signedInAt) {
    if (token.empty()) {
        fail = Fail(AuthError::NoSignedInUser, "There is no signed-in user.");
        return nullptr;
    }
    auto it = _sessions.find(PasswordHash::Sha256Hex(token));
    if (it == _sessions.end()) {
        fail = Fail(AuthError::InvalidUserToken,
                    "The user's credential is no longer valid. The user must sign in again.");
        fail.signedOut = true;
        return nullptr;
    }
    // Revoked sessions stay in the table with a flag, so their device gets UserTokenExpired. A
    // token that is not in the table, as after SignOut, gets InvalidUserToken.
    if (it->value("revoked", false)) {
        fail = Fail(AuthError::UserTokenExpired,
                    "The user's credential has expired. The user must sign in again.");
        fail.signedOut = true;
        return nullptr;
    }
    Record* r = FindByUid(it->value("uid", ""));
    if (!r) {
        fail = Fail(AuthError::UserNotFound, "There is no user record corresponding to this identifier.");
        fail.signedOut = true;
        return nullptr;
    }
    if (r->disabled) {
        fail = Fail(AuthError::UserDisabled, "The user account has been disabled by an administrator.");
        fail.signedOut = true;
        return nullptr;
    }
    if (signedInAt) *signedInAt = it->value("at", int64_t(0));
    return r;
}

// Returns false for an unknown name, and then `done` is not called. True means that the operation
// was started: `done` may already have run, or it runs from a later Poll when a hash is needed.
bool AuthServer::Dispatch(const std::string& op, const std::string& token, const nlohmann::json& args,
                          Done done) {
    // An argument that is missing or not a string reads as "", so each operation's own checks for
    // empty values deal with it.
    auto str = [&](const char* k) {
        auto it = args.is_object() ? args.find(k) : args.end();
        return args.is_object() && it != args.end() && it->is_string() ? it->get<std::string>()
                                                                       : std::string();
    };
    if (op == "signUpAnonymous")
        SignInAnonymously(token, done);
    else if (op == "signIn")
        SignInWithEmail(str("email"), str("password"), done);
    else if (op == "signUp")
        CreateUser(str("email"), str("password"), done);
    else if (op == "link")
        Link(token, str("email"), str("password"), done);
    else if (op == "reload")
        Reload(token, done);
    else if (op == "sendVerification")
        SendVerification(token, done);
    else if (op == "sendPasswordReset")
        SendPasswordReset(str("email"), done);
    else if (op == "updatePassword")
        UpdatePassword(token, str("password"), done);
    else if (op == "updateProfile")
        UpdateProfile(token, str("displayName"), str("photoUrl"), done);
    else if (op == "openMailLink")
        OpenMailLink(str("link"), str("password"), done);
    else if (op == "signOut") {
        // Signing out reports success even for a token that has no session.
        SignOut(token);
        done(AuthReply{});
    } else
        return false;
    return true;
}

// The uid behind a token, or "" when SessionUser refuses it for whatever reason.
std::string AuthServer::SessionUid(const std::string& token) {
    AuthReply fail;
    Record* r = SessionUser(token, fail);
    return r ? r->uid : std::string();
}

// The plain token is returned once and can't be read back later, since the table's key is its
// hash. "at" is the sign-in time that UpdatePassword checks. Setting _dirty here also gets a user
// record added just before by the caller saved.
std::string AuthServer::NewSession(const std::string& uid) {
    std::string token = PasswordHash::RandomToken(32);
    _sessions[PasswordHash::Sha256Hex(token)] = {{"uid", uid}, {"at", NowMs()}};
    _dirty = true;
    return token;
}

// Marks the user's sessions as revoked, except the one of keepToken. With an empty keepToken,
// `keep` is "", which equals no hash, so all of them are revoked. Always sets _dirty, which the
// callers rely on to save the new password hash.
void AuthServer::RevokeSessions(const std::string& uid, const std::string& keepToken) {
    std::string keep = keepToken.empty() ? "" : PasswordHash::Sha256Hex(keepToken);
    for (auto it = _sessions.begin(); it != _sessions.end(); ++it)
        if (it->value("uid", "") == uid && it.key() != keep) (*it)["revoked"] = true;
    _dirty = true;
}

// Inline hashing calls `then` before returning. Otherwise the work runs on another thread with its
// own copies of its inputs, and Poll calls `then` on the thread that polls. Server state is
// touched only there, so it needs no lock.
void AuthServer::Hash(std::string password, std::function<void(std::string)> then) {
    int iterations = _options.passwordHashIterations;
    if (_options.hashing == PasswordHashing::Inline) return then(PasswordHash::Make(password, iterations));
    _jobs.push_back(
        {std::async(std::launch::async, [password = std::move(password),
                                         iterations] { return PasswordHash::Make(password, iterations); }),
         std::move(then)});
}

// Works like Hash. A job's result is a string, so the verdict travels as "1" or "0"; anything
// else, including the empty result of a job that threw, reads as false.
void AuthServer::Check(std::string password, std::string stored, std::function<void(bool)> then) {
    if (_options.hashing == PasswordHashing::Inline) return then(PasswordHash::Verify(password, stored));
    _jobs.push_back({std::async(std::launch::async,
                                [password = std::move(password), stored = std::move(stored)] {
                                    return std::string(PasswordHash::Verify(password, stored) ? "1" : "0");
                                }),
                     [then = std::move(then)](std::string r) { then(r.size() == 1 && r.front() == '1'); },
                     engine::Time::unscaledTime});
}

// Runs the continuations of finished jobs and returns whether any are still waiting. Jobs may
// finish out of order: with A running and B ready, A is passed over, B is taken out and run, and
// the result is true because A remains.
bool AuthServer::Poll() {
    for (std::size_t i = 0; i < _jobs.size();) {
        if (_jobs[i].result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            // A job is left to run in the background only up to this age. After that the wait
            // below blocks the caller until it is done, so a slow machine delays a frame rather
            // than the answer without end.
            if (engine::Time::unscaledTime - _jobs[i].startedAt < kMaxHashLagSeconds) {
                ++i;
                continue;
            }
            _jobs[i].result.wait();
        }
        // The job is taken out of the list before its continuation runs, because that may start
        // another operation and add to _jobs, which would invalidate references into it. i is not
        // advanced, as the next job has moved into this place.
        Job job = std::move(_jobs[i]);
        _jobs.erase(_jobs.begin() + std::ptrdiff_t(i));
        std::string result;
        // get() rethrows what the hashing thread threw. The continuation still runs, with an empty
        // result, so the caller gets a failure reply instead of waiting forever.
        try {
            result = job.result.get();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Password hashing failed: ") + e.what());
        }
        job.then(result);
    }
    return !_jobs.empty();
}

// ---- operations ---------------------------------------------------------------------------------

void AuthServer::SignInAnonymously(const std::string& token, Done done) {
    // Asking again with the session of an anonymous user returns that same user, with no token in
    // the reply because the present one stays in use. In all other cases, a refused token
    // included, a new account is made and `fail` is dropped.
    AuthReply fail;
    if (Record* r = token.empty() ? nullptr : SessionUser(token, fail); r && r->anonymous) {
        AuthReply ok;
        ok.user = ToUser(*r);
        return done(ok);
    }
    Record r;
    do
        r.uid = PasswordHash::RandomId(28);
    while (_users.count(r.uid));
    r.anonymous = true;
    _users[r.uid] = r;
    AuthReply ok;
    ok.user = ToUser(r);
    ok.token = NewSession(r.uid);
    done(ok);
}

// The lock is tested before the password, so during it even the right password is refused with
// TooManyRequests, and no hash is computed.
void AuthServer::SignInWithEmail(const std::string& email, const std::string& password, Done done) {
    if (auto bad = CheckCredential(email, password, false)) return done(*bad);
    Record* r = FindByEmail(email);
    if (!r)
        return done(
            Fail(AuthError::UserNotFound, "There is no user record corresponding to this identifier."));
    if (r->disabled)
        return done(Fail(AuthError::UserDisabled, "The user account has been disabled by an administrator."));
    if (r->lockedUntil > NowMs())
        return done(
            Fail(AuthError::TooManyRequests,
                 "Access to this account has been temporarily disabled due to many failed login attempts."));
    // The continuation may run some frames later, so it holds the uid and looks the record up
    // again instead of keeping the pointer.
    std::string uid = r->uid;
    Check(password, r->passwordHash, [this, uid, done](bool ok) {
        Record* u = FindByUid(uid);
        if (!u)
            return done(
                Fail(AuthError::UserNotFound, "There is no user record corresponding to this identifier."));
        // Both outcomes below change the failure count, so the flag is set before they part.
        _dirty = true;
        if (!ok) {
            // The attempt that reaches the limit starts the lock but is itself still answered with
            // WrongPassword; the next one gets TooManyRequests. The count goes back to 0, so after
            // the lock the full number of attempts is available again.
            if (++u->failedSignIns >= kMaxFailedSignIns) {
                u->failedSignIns = 0;
                u->lockedUntil = NowMs() + kLockMs;
            }
            return done(Fail(AuthError::WrongPassword, "The password is invalid."));
        }
        u->failedSignIns = 0;
        AuthReply reply;
        reply.user = ToUser(*u);
        reply.token = NewSession(uid);
        done(reply);
    });
}

// Creates the user and signs it in at once, with a token in the reply. The email is looked up
// before hashing so that a taken address fails without that cost.
void AuthServer::CreateUser(const std::string& email, const std::string& password, Done done) {
    if (auto bad = CheckCredential(email, password, true)) return done(*bad);
    if (FindByEmail(email))
        return done(
            Fail(AuthError::EmailAlreadyInUse, "The email address is already in use by another account."));
    Hash(password, [this, email = Lower(email), done](std::string hash) {
        if (hash.empty()) return done(Fail(AuthError::Failure, "The account could not be created."));
        // Checked a second time because another sign-up or link may have taken the address while
        // the hash was computed. Two sign-ups for one address can both pass the first check; the
        // one whose continuation runs first gets it.
        if (FindByEmail(email))
            return done(Fail(AuthError::EmailAlreadyInUse,
                             "The email address is already in use by another account."));
        Record r;
        do
            r.uid = PasswordHash::RandomId(28);
        while (_users.count(r.uid));
        r.email = email;
        r.passwordHash = hash;
        _users[r.uid] = r;
        AuthReply reply;
        reply.user = ToUser(r);
        reply.token = NewSession(r.uid);
        done(reply);
    });
}

// Turns an anonymous user into one with email and password in place. The uid and the session stay
// the same, so whatever is stored under that uid still belongs to the user, and the reply has no
// new token.
void AuthServer::Link(const std::string& token, const std::string& email, const std::string& password,
                      Done done) {
    AuthReply fail;
    Record* r = SessionUser(token, fail);
    if (!r) return done(fail);
    if (!r->anonymous || !r->passwordHash.empty())
        return done(Fail(AuthError::Failure, "The user already has an email and password."));
    if (auto bad = CheckCredential(email, password, true)) return done(*bad);
    if (FindByEmail(email))
        return done(
            Fail(AuthError::EmailAlreadyInUse, "The email address is already in use by another account."));
    Hash(password, [this, uid = r->uid, email = Lower(email), done](std::string hash) {
        Record* u = FindByUid(uid);
        if (!u || hash.empty()) return done(Fail(AuthError::Failure, "The credential could not be linked."));
        if (FindByEmail(email))
            return done(Fail(AuthError::EmailAlreadyInUse,
                             "The email address is already in use by another account."));
        // All four fields change together: an email on a record that is still anonymous would let
        // Link run on it again. The address is new, so it starts as unverified.
        u->email = email;
        u->passwordHash = hash;
        u->anonymous = false;
        u->verified = false;
        _dirty = true;
        AuthReply reply;
        reply.user = ToUser(*u);
        done(reply);
    });
}

// Changes nothing. It lets a client check a restored session and pick up changes made elsewhere,
// such as an email verified through a mail link.
void AuthServer::Reload(const std::string& token, Done done) {
    AuthReply fail;
    Record* r = SessionUser(token, fail);
    if (!r) return done(fail);
    AuthReply reply;
    reply.user = ToUser(*r);
    done(reply);
}

// Makes the code for a mail link. The mode is stored with it and compared by OpenMailLink, so a
// code for verifying an email can't be used to reset a password by editing the link.
std::string AuthServer::NewCode(const std::string& uid, const std::string& mode, int64_t validMs) {
    std::string code = PasswordHash::RandomToken(24);
    _codes[PasswordHash::Sha256Hex(code)] = {{"uid", uid}, {"mode", mode}, {"expires", NowMs() + validMs}};
    _dirty = true;
    return code;
}

bool AuthServer::WriteMail(const std::string& to, const std::string& kind, const std::string& subject,
                           const std::string& body, std::string* error) {
    // Zero-padded time and sequence make the names sort in sending order: time 1700000000000 and
    // sequence 7 give "1700000000000-0007-reset.txt". The sequence keeps apart mails written in
    // the same millisecond.
    std::string name = fmt::format("{}/{:013d}-{:04d}-{}.txt", OutboxDir(), NowMs(), ++_mailSeq, kind);
    std::string text = "To: " + to + "\nSubject: " + subject + "\n\n" + body;
    std::error_code ec;
    PrivateFolder::Create(OutboxDir(), ec);
    return DurableFile::WriteAtomic(name, text, error, 0600, _options.durability == Durability::Sync);
}

// The code is registered before the mail is written. If writing fails, the unsent code just stays
// until it expires and a Flush drops it.
void AuthServer::SendVerification(const std::string& token, Done done) {
    AuthReply fail;
    Record* r = SessionUser(token, fail);
    if (!r) return done(fail);
    if (r->email.empty()) return done(Fail(AuthError::MissingEmail, "The user has no email address."));
    std::string link = std::string(kActionBase) +
                       "?mode=verifyEmail&oobCode=" + NewCode(r->uid, "verifyEmail", kVerifyCodeMs);
    std::string error;
    if (!WriteMail(r->email, "verify", "Confirme seu email",
                   "Olá,\n\nAbra este link para confirmar seu email:\n\n" + link +
                       "\n\nSe você não pediu esta confirmação, ignore este email.\n",
                   &error))
        return done(Fail(AuthError::Failure, "The verification email could not be sent: " + error));
    AuthReply reply;
    reply.user = ToUser(*r);
    done(reply);
}

// Needs no session, since the user can't sign in. The mail goes to the stored address, and the
// reply carries neither user nor token.
void AuthServer::SendPasswordReset(const std::string& email, Done done) {
    if (email.empty()) return done(Fail(AuthError::MissingEmail, "An email address must be provided."));
    if (!ValidEmail(email))
        return done(Fail(AuthError::InvalidEmail, "The email address is badly formatted."));
    Record* r = FindByEmail(email);
    if (!r)
        return done(
            Fail(AuthError::UserNotFound, "There is no user record corresponding to this identifier."));
    std::string link = std::string(kActionBase) +
                       "?mode=resetPassword&oobCode=" + NewCode(r->uid, "resetPassword", kResetCodeMs);
    std::string error;
    if (!WriteMail(r->email, "reset", "Redefina sua senha",
                   "Olá,\n\nAbra este link para criar uma nova senha:\n\n" + link +
                       "\n\nSe você não pediu uma nova senha, ignore este email.\n",
                   &error))
        return done(Fail(AuthError::Failure, "The password reset email could not be sent: " + error));
    done(AuthReply{});
}

// Needs a recent sign-in as well as a valid session. Accounts without an email are refused, as
// they have no password sign-in to update.
void AuthServer::UpdatePassword(const std::string& token, const std::string& newPassword, Done done) {
    AuthReply fail;
    int64_t signedInAt = 0;
    Record* r = SessionUser(token, fail, &signedInAt);
    if (!r) return done(fail);
    if (r->email.empty()) return done(Fail(AuthError::MissingEmail, "The user has no email address."));
    if (newPassword.empty()) return done(Fail(AuthError::MissingPassword, "A password must be provided."));
    if (CodePoints(newPassword) < 6)
        return done(Fail(AuthError::WeakPassword, "The password must be 6 characters long or more."));
    // The age counts from when the session was made; Reload does not renew it, only a new sign-in
    // does. A session exactly kRecentLoginMs old still passes.
    if (NowMs() - signedInAt > kRecentLoginMs)
        return done(Fail(AuthError::RequiresRecentLogin,
                         "This operation is sensitive and requires recent authentication. Sign in again."));
    Hash(newPassword, [this, uid = r->uid, token, done](std::string hash) {
        Record* u = FindByUid(uid);
        if (!u || hash.empty()) return done(Fail(AuthError::Failure, "The password could not be updated."));
        u->passwordHash = hash;
        RevokeSessions(uid, token); // other devices must sign in again
        AuthReply reply;
        reply.user = ToUser(*u);
        done(reply);
    });
}

// Replaces both fields. Dispatch passes "" for one that was not sent, so a caller must send both
// to keep the one it is not changing.
void AuthServer::UpdateProfile(const std::string& token, const std::string& displayName,
                               const std::string& photoUrl, Done done) {
    AuthReply fail;
    Record* r = SessionUser(token, fail);
    if (!r) return done(fail);
    r->displayName = displayName;
    r->photoUrl = photoUrl;
    _dirty = true;
    AuthReply reply;
    reply.user = ToUser(*r);
    done(reply);
}

// Removes the session entirely instead of marking it revoked. An unknown token changes nothing and
// causes no write.
void AuthServer::SignOut(const std::string& token) {
    if (token.empty()) return;
    if (_sessions.erase(PasswordHash::Sha256Hex(token))) _dirty = true;
}

// Carries out a mail link: verifies the email or sets a new password, according to the mode. It
// needs no session, so the link can be opened on another device. A failed password check leaves
// the code in place, and the same link can be tried again.
void AuthServer::OpenMailLink(const std::string& link, const std::string& newPassword, Done done) {
    std::string code = QueryParam(link, "oobCode");
    std::string mode = QueryParam(link, "mode");
    auto it = code.empty() ? _codes.end() : _codes.find(PasswordHash::Sha256Hex(code));
    if (it == _codes.end() || it->value("mode", "") != mode)
        return done(Fail(AuthError::InvalidActionCode, "The action code is invalid. This can happen if the "
                                                       "code is malformed or has already been used."));
    if (it->value("expires", int64_t(0)) < NowMs()) {
        _codes.erase(it);
        _dirty = true;
        return done(Fail(AuthError::ExpiredActionCode, "The action code has expired."));
    }
    // Copied out because erasing the code below invalidates the iterator.
    std::string uid = it->value("uid", "");
    Record* r = FindByUid(uid);
    if (!r)
        return done(
            Fail(AuthError::UserNotFound, "There is no user record corresponding to this identifier."));
    if (mode == "verifyEmail") {
        _codes.erase(it);
        r->verified = true;
        _dirty = true;
        AuthReply reply;
        reply.user = ToUser(*r);
        return done(reply);
    }
    if (newPassword.empty()) return done(Fail(AuthError::MissingPassword, "A password must be provided."));
    if (CodePoints(newPassword) < 6)
        return done(Fail(AuthError::WeakPassword, "The password must be 6 characters long or more."));
    _codes.erase(it); // one use only, even while the hash is computed
    _dirty = true;
    Hash(newPassword, [this, uid, done](std::string hash) {
        Record* u = FindByUid(uid);
        if (!u || hash.empty()) return done(Fail(AuthError::Failure, "The password could not be reset."));
        u->passwordHash = hash;
        // A reset also lifts a lock from failed sign-ins, so the new password works at once.
        u->failedSignIns = 0;
        u->lockedUntil = 0;
        // No session is kept, not even on the device that opened the link. The reply has no token,
        // so the user signs in with the new password.
        RevokeSessions(uid, "");
        AuthReply reply;
        reply.user = ToUser(*u);
        done(reply);
    });
}

// Sessions are left as they are: SessionUser refuses them while the flag is set, and they work
// again once it is cleared. Returns false when no user has this email.
bool AuthServer::SetDisabled(const std::string& email, bool disabled) {
    Record* r = FindByEmail(email);
    if (!r) return false;
    r->disabled = disabled;
    _dirty = true;
    return true;
}

// Returns the first action link in a mail's text, up to the next space, tab or line end, or to the
// end of the text; "" when there is none. The mails put a line break right after the link, so none
// of the following text is taken with it.
std::string AuthServer::LinkInMail(const std::string& text) {
    auto start = text.find(kActionBase);
    if (start == std::string::npos) return {};
    auto end = text.find_first_of(" \r\n\t", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace platform
