// E-mail accounts on the sign-in service: sign-in, registration (linking the anonymous player),
// password reset and change.
#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/Services.h"
#include "src/database/AuthException.h"
#include "src/database/CloudDB.h"
#include "src/database/MyTaskExtensions.h"
#include "src/database/SavePoints.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"

namespace Kovalto::DataBase {

namespace {

using UserResult = ServerResult<std::shared_ptr<User>>;
using AuthTask = PendingResult<platform::AuthResult>;

std::shared_ptr<DataBaseException> Error(const std::string& message) {
    return ServerResultBase::Error(message);
}

// The service's own text is passed on, with "Error!" used only when that text is empty. errorCode
// travels with it, so a caller can branch on the code instead of the wording.
std::shared_ptr<DataBaseException> AuthError(const platform::AuthResult& r) {
    return std::make_shared<AuthException>(r.error.empty() ? "Error!" : r.error, r.errorCode);
}

// Gives one fixed text per known code: WeakPassword becomes "Weak Password", and a code without
// its own case falls to "Register Failed!". RegisterRoutine sends the service's raw text to the
// log only.
std::string RegisterMessage(int code) {
    switch (static_cast<platform::AuthError>(code)) {
    case platform::AuthError::EmailAlreadyInUse: return "Email Already In Use";
    case platform::AuthError::WeakPassword: return "Weak Password";
    case platform::AuthError::MissingEmail: return "Missing Email";
    case platform::AuthError::MissingPassword: return "Missing Password";
    default: return "Register Failed!";
    }
}

// Fetches the service on first use and keeps it in db.auth for later calls. False means db.auth is
// still null and must not be dereferenced, so the operations here test this before their first
// call on it.
bool EnsureAuth(CloudDB& db) {
    if (!db.auth) db.auth = platform::Services::Auth();
    return db.auth != nullptr;
}

} // namespace

// --- sign-in ---------------------------------------------------------------------------------

void CloudDB::Login(const std::string& _email, const std::string& _password, UserCallback callback) {
    // shared_from_this keeps the database object alive while the routine is suspended. The routine
    // takes the strings by value because the caller's references may be gone when it resumes.
    Start(LoginRoutine(shared_from_this(), _email, _password, std::move(callback)));
}

// Signs in, insists on a verified address, loads the records through GetUserRoutine, and only then
// publishes the user. The failure exits come before User::SetUser and the login event, and they
// report a null user.
engine::Routine CloudDB::LoginRoutine(std::shared_ptr<CloudDB> self, std::string email, std::string password,
                                      UserCallback callback) {
    // Capturing by reference works because callback is a parameter held in the routine's own
    // frame, which lives on across the awaits below.
    auto report = [&callback](UserResult r) {
        if (callback) callback(r);
    };
    if (!EnsureAuth(*self)) {
        report(UserResult(nullptr, Error("The sign-in service is not available."), false));
        co_return;
    }
    // The anonymous record this device leaves behind, marked inactive once the sign-in holds.
    std::shared_ptr<Client_Model> leftBehind = User::isLoginAnonymous() ? Client_Model::current : nullptr;

    // The service answers through the completer, so signIn.value is read only after its task has
    // been awaited. The other AuthTask uses follow the same order.
    AuthTask signIn;
    self->auth->SignInWithEmailAndPassword(email, password, signIn.Completer());
    co_await signIn.task;
    // A success without a user counts as a failure too, since the next step dereferences the
    // optional.
    if (!signIn.value->isSuccess || !signIn.value->user) {
        report(UserResult(nullptr, AuthError(*signIn.value), false));
        co_return;
    }
    platform::AuthUser authUser = *signIn.value->user;

    // The mail request names no address and concerns the signed-in account, so it has to come
    // before Logout. A mail that fails is only logged: the caller gets UnverifiedEmail either way.
    if (!authUser.isEmailVerified) {
        AuthTask mail;
        self->auth->SendEmailVerification(mail.Completer());
        co_await mail.task;
        if (!mail.value->isSuccess) engine::Log::Warning("The verification email was not sent: " + mail.value->error);
        self->Logout();
        report(UserResult(nullptr,
                          std::make_shared<AuthException>("The email address has not been verified.",
                                                          int(platform::AuthError::UnverifiedEmail)),
                          false));
        co_return;
    }

    engine::Log::Info("User signed in successfully: " + authUser.displayName + " (" + authUser.email + ")");
    // Taken before the read, because the code after it treats Client_Model::current as the client
    // that belongs to the new account.
    std::shared_ptr<Client_Model> previous = Client_Model::current;
    // Both the callback and this routine own the result, so the callback can fill it without
    // depending on this routine's locals.
    auto read = std::make_shared<UserResult>();
    engine::Routine readUser = GetUserRoutine(self, authUser.userId, [read](const UserResult& r) { *read = r; });
    co_await std::move(readUser);
    if (!read->isSuccess) {
        // Signed in to the service without records to play on: nobody stays half signed in (a
        // restart would otherwise restore this account).
        engine::Log::Error(read->Message());
        self->Logout();
        report(UserResult(nullptr, read->exception ? read->exception : Error("Error!"), false));
        co_return;
    }
    auto user = read->result;
    auto client = Client_Model::current;
    // The pointers are compared because the read may leave the same object current; disconnecting
    // it then would cut off the client about to be initialized.
    if (previous && previous != client) previous->DisconnectClient();
    // Written only when it differs, so signing in again on the same device causes no device write
    // here.
    if (client->device_id != engine::Application::deviceUniqueIdentifier)
        client->SetDeviceIdDB(engine::Application::deviceUniqueIdentifier);
    client->InicializeClient();
    engine::Log::Info("Debug GetUser :::::" + authUser.userId);
    // With an anonymous id "a1" and an account "b2", "a1" is marked inactive. If the account is
    // itself "a1", the record is the one now in use and stays active.
    if (leftBehind && leftBehind->id != authUser.userId) leftBehind->SetActiveUserDB(false);

    // The flag is set before SetUser and the login event, so whoever reacts to them sees the final
    // value. The callback comes last, after the login observers have finished.
    user->SetIsAnonymous(authUser.isAnonymous);
    User::SetUser(user);
    KovaltoEvents::OnLoginTrigger(user);
    engine::Routine observers = self->_onLogin.Invoke();
    co_await std::move(observers);
    report(UserResult(user, true));
}

// --- registration ----------------------------------------------------------------------------

void CloudDB::Register(std::shared_ptr<Client_Model> client_modal, bool, const std::string& _password,
                       const std::string& _confirm_password, ResultCallback callback) {
    Start(RegisterRoutine(shared_from_this(), std::move(client_modal), _password, _confirm_password,
                          std::move(callback)));
}

// Takes one of two paths to a credential: a new account, or an e-mail login linked to the
// anonymous player. Both then go through RegisterUserDatabaseRoutine, with wasAnonymous telling it
// whether to keep the loaded player. The form checks run before the first call to the service.
engine::Routine CloudDB::RegisterRoutine(std::shared_ptr<CloudDB> self, std::shared_ptr<Client_Model> client,
                                         std::string password, std::string confirmPassword,
                                         ResultCallback callback) {
    auto fail = [&callback](const std::string& message) {
        if (callback) callback(ServerResultBase(Error(message), false));
    };
    if (!client || client->fullname.value_or("").empty()) {
        fail("Missing Username");
        co_return;
    }
    if (password != confirmPassword) {
        fail("As senhas não correspondem!");
        co_return;
    }
    if (!EnsureAuth(*self)) {
        fail("The sign-in service is not available.");
        co_return;
    }
    // Read before linking: once linked the account is no longer anonymous, and deciding after it
    // would write a new, empty player over the linked account's progress.
    auto current = self->auth->CurrentUser();
    // Either source is enough: the app's own login state, or the service's current user, which may
    // be null.
    const bool wasAnonymous = User::isLoginAnonymous() || (current && current->isAnonymous);
    const std::string email = client->customer_email.value_or("");

    AuthTask credential;
    if (!wasAnonymous) {
        self->auth->CreateUserWithEmailAndPassword(email, password, credential.Completer());
        co_await credential.task;
    } else {
        // Linking takes no user argument and attaches the e-mail to whoever is signed in, so the
        // anonymous sign-in must succeed first. If it fails, nothing is linked.
        auto anonymous = std::make_shared<UserResult>();
        engine::Routine signIn = LoginAnonymousRoutine(self, [anonymous](const UserResult& r) { *anonymous = r; });
        co_await std::move(signIn);
        if (!anonymous->isSuccess) {
            fail(anonymous->Message().empty() ? "Register Failed!" : anonymous->Message());
            co_return;
        }
        self->auth->LinkWithEmailCredential(email, password, credential.Completer());
        co_await credential.task;
    }
    // Both paths fill the same credential, so one check covers creating and linking.
    if (!credential.value->isSuccess) {
        engine::Log::Warning("Failed to register task with " + credential.value->error);
        fail(RegisterMessage(credential.value->errorCode));
        co_return;
    }
    auto registered = std::make_shared<ServerResultBase>();
    engine::Routine records = RegisterUserDatabaseRoutine(self, credential.value->user, client, wasAnonymous,
                                                          [registered](const ServerResultBase& r) { *registered = r; });
    co_await std::move(records);
    if (callback) callback(*registered);
}

// Returns the routine without starting it: the caller runs or awaits it.
engine::Routine CloudDB::RegisterUserDatabase(std::optional<platform::AuthUser> user,
                                              std::shared_ptr<Client_Model> client, bool linked,
                                              ResultCallback callback) {
    return RegisterUserDatabaseRoutine(shared_from_this(), std::move(user), std::move(client), linked,
                                       std::move(callback));
}

engine::Routine CloudDB::RegisterUserDatabaseRoutine(std::shared_ptr<CloudDB> self,
                                                     std::optional<platform::AuthUser> user,
                                                     std::shared_ptr<Client_Model> client, bool linked,
                                                     ResultCallback callback) {
    auto report = [&callback](ServerResultBase r) {
        if (callback) callback(r);
    };
    if (!EnsureAuth(*self) || !client) {
        report(ServerResultBase(Error("Ocorreu um erro inesperado!"), false));
        co_return;
    }
    // The profile update is optional for the outcome: a failure is logged and the records are
    // still written. Without a user it is skipped.
    if (user) {
        AuthTask profile;
        self->auth->UpdateProfile(client->fullname.value_or(""), kPlaceholderPhotoUrl, profile.Completer());
        co_await profile.task;
        if (profile.value->isSuccess)
            engine::Log::Info("User profile updated successfully.");
        else
            engine::Log::Error("UpdateUserProfileAsync encountered an error: " + profile.value->error);
    }
    // The service's current user wins over the one passed in, which serves only as a fallback.
    auto current = self->auth->CurrentUser();
    std::string uid = current ? current->userId : (user ? user->userId : "");

    std::shared_ptr<Player> player;
    if (linked) {
        // The linked account keeps its progress: never a fresh record in its place.
        player = Player::current;
        // A loaded player "a1" under the account "b2" stops here, before either record is written,
        // so one player's progress is not stored for another account.
        if (!player || player->id != uid) {
            engine::Log::Error("The linked account's player is not loaded.");
            report(ServerResultBase(Error("Ocorreu um erro inesperado!"), false));
            co_return;
        }
    } else {
        player = std::make_shared<Player>();
        player->SetId(uid);
    }
    player->SetPlayerIp();
    SaveConfirmedEmail bonus;
    player->SetPointsDB(bonus); // refused, and logged, when the account already holds it

    // The player already carries uid on both branches, so this gives the client and player records
    // the same id.
    client->SetId(uid);
    auto created = std::make_shared<ServerResultBase>();
    engine::Routine create =
        CreateUserRoutine(self, client, player, [created](const ServerResultBase& r) { *created = r; });
    co_await std::move(create);
    // The mail goes out while the account is still signed in, hence before Logout. A failed mail
    // leaves the reported result unchanged, because the report carries the outcome of the record
    // write.
    if (created->isSuccess) {
        AuthTask mail;
        self->auth->SendEmailVerification(mail.Completer());
        co_await mail.task;
        if (!mail.value->isSuccess) engine::Log::Warning("The verification email was not sent: " + mail.value->error);
        // Nobody stays signed in unverified, linked or not: the next sign-in needs the confirmed e-mail.
        self->Logout();
    }
    report(*created);
}

// --- passwords -------------------------------------------------------------------------------

void CloudDB::ForgetPassword(const std::string& _email, ResultCallback callback) {
    if (!EnsureAuth(*this)) {
        if (callback) callback(ServerResultBase(Error("The sign-in service is not available."), false));
        return;
    }
    // The lambda keeps its own copy of callback, since the answer can arrive after this method has
    // returned. Without a callback the mail is still requested.
    auth->SendPasswordResetEmail(_email, [callback](const platform::AuthResult& r) {
        if (!callback) return;
        if (r.isSuccess)
            callback(ServerResultBase(true));
        else
            callback(ServerResultBase(AuthError(r), false));
    });
}

void CloudDB::ChangePassword(const std::string& _email, const std::string& old_password,
                             const std::string& _new_password, ResultCallback callback) {
    Start(ChangePasswordRoutine(shared_from_this(), _email, old_password, _new_password, std::move(callback)));
}

// Signs in with the old password first. That proves the caller knows it and makes the account
// current, which matters because UpdatePassword receives only the new password.
engine::Routine CloudDB::ChangePasswordRoutine(std::shared_ptr<CloudDB> self, std::string email,
                                               std::string oldPassword, std::string newPassword,
                                               ResultCallback callback) {
    auto report = [&callback](ServerResultBase r) {
        if (callback) callback(r);
    };
    if (!EnsureAuth(*self)) {
        report(ServerResultBase(Error("The sign-in service is not available."), false));
        co_return;
    }
    AuthTask signIn;
    self->auth->SignInWithEmailAndPassword(email, oldPassword, signIn.Completer());
    co_await signIn.task;
    // A wrong old password ends here, with the stored password untouched.
    if (!signIn.value->isSuccess || !signIn.value->user) {
        engine::Log::Error("SignInWithCredentialAsync encountered an error: " + signIn.value->error);
        report(ServerResultBase(AuthError(*signIn.value), false));
        co_return;
    }
    engine::Log::Info("User signed in successfully: " + signIn.value->user->displayName + " (" +
                      signIn.value->user->userId + ")");
    AuthTask update;
    self->auth->UpdatePassword(newPassword, update.Completer());
    co_await update.task;
    if (update.value->isSuccess)
        report(ServerResultBase(true));
    else
        report(ServerResultBase(AuthError(*update.value), false));
}

} // namespace Kovalto::DataBase
