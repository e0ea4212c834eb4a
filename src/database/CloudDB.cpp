/*
 * Signs players in and out, loads and creates their database records, and keeps the points ledger
 * with its daily report. ConnectionRoutine stores the root reference from which the reads and
 * writes here start, so it must get that far first. The longer operations are coroutines that
 * await one database reply at a time and pass their result to a callback. GetUserRoutine joins
 * client, player and ledger, and both sign-in routes call it before they set the current user and
 * run the login observers. Awards add to the report by increment, while GetExtractPointsRoutine
 * can rebuild it from the ledger.
 */
#include "src/database/CloudDB.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/WallClock.h"
#include "platform/Services.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/core/GameSettings.h"
#include "src/database/CloudUtilities.h"
#include "src/database/DatabaseStatics.h"
#include "src/database/GainKey.h"
#include "src/database/LedgerHolder.h"
#include "src/database/ReportClock.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"

#include <date/tz.h>

#include <algorithm>

namespace Kovalto::DataBase {

namespace {

using UserResult = ServerResult<std::shared_ptr<User>>;
using LedgerResult = ServerResult<std::shared_ptr<ExtractPoints>>;
using AuthTask = PendingResult<platform::AuthResult>;

constexpr int64_t kDayMs = 86'400'000;

std::shared_ptr<DataBaseException> Error(const std::string& message) {
    return ServerResultBase::Error(message);
}

std::string DeviceId() {
    return engine::Application::deviceUniqueIdentifier;
}

// Turns a parsing exception into a null record plus its text, so the coroutines below can report
// it through their callback instead of letting it escape. The error string is written only on
// failure.
template <class T> std::shared_ptr<T> Parse(const nlohmann::json& value, std::string& error) {
    try {
        auto record = std::make_shared<T>();
        from_json(value, *record);
        return record;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

} // namespace

// --- statics ---------------------------------------------------------------------------------

platform::DatabaseReference& CloudDB::reference() {
    static engine::ResetStatic<platform::DatabaseReference> root;
    return root.Get();
}

const KeyConverterList& CloudDB::KeyConverters() {
    static const KeyConverterList list = DefaultKeyConverters();
    return list;
}

engine::Event<>& CloudDB::OnCloudInitialized() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

std::string CloudDB::TypeConverter(const std::string& type_gain) {
    // Converters are asked in list order and the first match wins, so their order matters when two
    // accept the same key.
    for (auto& converter : KeyConverters()) {
        ConverterResult r = converter->KeyConvertCheck(type_gain);
        if (r.isMatch) return r.keyConvert;
    }
    // With no match the category is the text before the first underscore or space: "bonus_12"
    // gives "bonus", and a key with neither is kept whole. A key that starts with a separator
    // gives an empty category, which callers leave out of the report.
    auto end = type_gain.find_first_of("_ ");
    return type_gain.substr(0, end);
}

// The key is the day's start in milliseconds, as text: day 20000 becomes "1728000000000".
std::string CloudDB::ReportDayKey(int64_t daysSinceEpoch) {
    return std::to_string(daysSinceEpoch * kDayMs);
}

// The day is counted in the local zone, not in UTC. For 1728003600000, which is 01:00 UTC on day
// 20000, a zone three hours behind reads 22:00 and the result is 19999. Rounding down rather than
// towards zero keeps instants before 1970 on the right day.
int64_t CloudDB::LocalDayOf(int64_t utcMilliseconds) {
    // Dates come from the database: keep them within the calendar's years 1 to 9999.
    utcMilliseconds = std::clamp<int64_t>(utcMilliseconds, -62135596800000, 253402300799999);
    date::sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds(utcMilliseconds)};
    auto local = engine::WallClock::Zone()->to_local(instant);
    return date::floor<date::days>(local).time_since_epoch().count();
}

int64_t CloudDB::Today() {
    return ReportClock::TodayLocal();
}

void CloudDB::Start(engine::Routine routine) {
    Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(std::move(routine));
}

// --- connection ------------------------------------------------------------------------------

void CloudDB::Connection() {
    // The flag covers the time between starting the routine and the moment it stores the root
    // reference, when a second call would otherwise start it again.
    if (_connectionStarted || reference().IsValid()) return;
    _connectionStarted = true;
    // The routine receives its own shared reference, so this object stays alive while the routine
    // waits for replies.
    Start(ConnectionRoutine(shared_from_this()));
}

engine::Routine CloudDB::ConnectionRoutine(std::shared_ptr<CloudDB> self) {
    // Every way out settles the connection, so the start-up never waits for ever; a failed step
    // leaves the player signed out (Play signs in again later).
    struct Settle {
        CloudDB* db;
        ~Settle() { db->isConnection = true; }
    } settle{self.get()};

    if (GameSettings::Instance().isTestDataBase)
        engine::Log::Info("Using the development database (DatabaseTest).");
    auto db = platform::Services::Database();
    auto auth = platform::Services::Auth();
    if (!db || !auth) {
        engine::Log::Error("The cloud database is not available.");
        co_return;
    }
    db->SetPersistenceEnabled(false);
    // Handlers of this event run before the root reference is stored, so they cannot rely on
    // reference() being set by this connection yet.
    OnCloudInitialized().Invoke();
    engine::Log::Info("Dependency status: Available");
    reference() = db->Root();
    self->auth = auth;

    if (!auth->CurrentUser()) co_return;

    AuthTask reload;
    auth->ReloadCurrentUser(reload.Completer());
    co_await reload.task;
    if (!reload.value->isSuccess) {
        engine::Log::Error(reload.value->error);
        co_return;
    }
    // The user is fetched again because the reload may have changed the account or ended its
    // session.
    auto authUser = auth->CurrentUser();
    if (!authUser) co_return;
    // Anonymous accounts have no address to verify; any other account is resumed only once its
    // email is verified.
    if (!authUser->isAnonymous && !authUser->isEmailVerified) co_return;

    // The callback fills a shared result, so the value can be read here after the awaited routine
    // has finished.
    auto read = std::make_shared<UserResult>();
    // Built before the co_await: GCC 12 may destroy temporaries of a co_await operand twice.
    engine::Routine readUser =
        GetUserRoutine(self, authUser->userId, [read](const UserResult& r) { *read = r; });
    co_await std::move(readUser);
    if (!read->isSuccess) {
        engine::Log::Error(read->Message());
        co_return;
    }
    auto user = read->result;
    auto client = Client_Model::current;
    // Resuming a session requires that this device already holds the account. An empty device_id
    // also compares unequal and stops here, whereas LoginAnonymousRoutine claims the account by
    // writing its own identifier.
    if (!client || client->device_id != DeviceId()) {
        engine::Log::Error("Usuario nao foi conectado!");
        co_return;
    }
    client->InicializeClient();
    user->SetIsAnonymous(authUser->isAnonymous);
    User::SetUser(user);
    KovaltoEvents::OnLoginTrigger(user);
    engine::Routine observers = self->_onLogin.Invoke();
    co_await std::move(observers);
}

// --- reading and creating a user ---------------------------------------------------------------

void CloudDB::GetUser(const std::string& id, UserCallback callback) {
    Start(GetUserTask(id, std::move(callback)));
}

engine::Routine CloudDB::GetUserTask(std::string id, UserCallback callback) {
    return GetUserRoutine(shared_from_this(), std::move(id), std::move(callback));
}

// Reads client, player and ledger in turn and stops at the first one it cannot use, reporting once
// on each way out. Absent client or player nodes are reported as RecordNotFoundException, which
// lets LoginAnonymousRoutine tell a new account from a failed read.
engine::Routine CloudDB::GetUserRoutine(std::shared_ptr<CloudDB> self, std::string id,
                                        UserCallback callback) {
    auto report = [&callback](UserResult r) {
        if (callback) callback(r);
    };
    if (!IsValidDatabaseKey(id)) {
        report(UserResult(nullptr, Error("Invalid user id."), false));
        co_return;
    }
    auto clientRef = reference().Child("clients/" + id);
    ReadTask read = CloudUtilities::GetValue(clientRef);
    co_await read.task;
    if (!read.value->isSuccess) {
        report(UserResult(nullptr, MyTaskExtensions::ToServerResult(*read.value).exception, false));
        co_return;
    }
    if (!read.value->exists) {
        report(
            UserResult(nullptr, std::make_shared<RecordNotFoundException>("Usuario nao encontrado!"), false));
        co_return;
    }
    std::string error;
    auto client = Parse<Client_Model>(read.value->value, error);
    if (!client) {
        engine::Log::Warning("The client record does not parse (" + error +
                             "): claiming it for this device.");
        // Only device_id is written, so the other stored fields stay as they are, and the record
        // is then read again. The repair is tried once: if the second read still does not parse,
        // the load fails.
        WriteTask repair = CloudUtilities::SetValue(clientRef.Child("device_id"), DeviceId());
        co_await repair.task;
        if (!repair.value->isSuccess) {
            report(UserResult(nullptr, MyTaskExtensions::ToServerResult(repair).exception, false));
            co_return;
        }
        ReadTask again = CloudUtilities::GetValue(clientRef);
        co_await again.task;
        if (!again.value->isSuccess || !again.value->exists) {
            // A record that vanished between the two reads gets a plain error here, not
            // RecordNotFoundException.
            report(UserResult(nullptr,
                              Error(again.value->isSuccess ? "Usuario nao encontrado!" : again.value->error),
                              false));
            co_return;
        }
        client = Parse<Client_Model>(again.value->value, error);
        if (!client) {
            report(UserResult(nullptr, Error(error), false));
            co_return;
        }
    }
    // The id comes from the path, as the record does not store it. Later field writes and the
    // device watch build their paths from it.
    client->SetId(id);

    ReadTask playerRead = CloudUtilities::GetValue(reference().Child("players/" + id));
    co_await playerRead.task;
    if (!playerRead.value->isSuccess) {
        report(UserResult(nullptr, MyTaskExtensions::ToServerResult(*playerRead.value).exception, false));
        co_return;
    }
    if (!playerRead.value->exists) {
        report(
            UserResult(nullptr, std::make_shared<RecordNotFoundException>("Jogador nao encontrado!"), false));
        co_return;
    }
    auto player = Parse<Player>(playerRead.value->value, error);
    if (!player) {
        report(UserResult(nullptr, Error(error), false));
        co_return;
    }
    player->SetId(id);
    player->SetPlayerIp();

    // Without its ledger the player cannot be used: the next award would recompute the total from
    // an empty ledger and write it over the real one.
    auto ledger = std::make_shared<LedgerResult>();
    engine::Routine readLedger =
        GetExtractPointsRoutine(self, id, [ledger](const LedgerResult& r) { *ledger = r; });
    co_await std::move(readLedger);
    // The test is on the ledger, not on isSuccess, because GetExtractPointsRoutine can report a
    // failure and still hand over a ledger it has read.
    if (!ledger->result) {
        report(UserResult(nullptr, ledger->exception ? ledger->exception : Error("Error!"), false));
        co_return;
    }
    if (!ledger->isSuccess) engine::Log::Error(ledger->Message()); // read, but the report was not rebuilt
    player->SetExtractPoints(*ledger->result);

    auto user = std::make_shared<User>(client, player);
    report(UserResult(user, true));
}

void CloudDB::CreateUser(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player,
                         ResultCallback callback) {
    Start(CreateUserTask(std::move(client), std::move(player), std::move(callback)));
}

engine::Routine CloudDB::CreateUserTask(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player,
                                        ResultCallback callback) {
    return CreateUserRoutine(shared_from_this(), std::move(client), std::move(player), std::move(callback));
}

// Writes the client, then the player, and reports success only after both. No ledger is written,
// since GetExtractPointsRoutine treats an absent one as empty. Details of a failed write go to the
// log, while the caller gets one general message.
engine::Routine CloudDB::CreateUserRoutine(std::shared_ptr<CloudDB> self,
                                           std::shared_ptr<Client_Model> client,
                                           std::shared_ptr<Player> player, ResultCallback callback) {
    (void)self;
    auto fail = [&callback]() {
        if (callback)
            callback(ServerResultBase(ServerResultBase::Error("Ocorreu um erro inesperado!"), false));
    };
    // Both ids become path segments below, so they are checked before anything is written.
    if (!client || !player || !IsValidDatabaseKey(client->id) || !IsValidDatabaseKey(player->id)) {
        fail();
        co_return;
    }
    client->SetCreatedAt(platform::ICloudDatabase::ServerTimestamp())
        .SetUpdatedAt(platform::ICloudDatabase::ServerTimestamp());
    player->SetCreatedAt(platform::ICloudDatabase::ServerTimestamp())
        .SetUpdatedAt(platform::ICloudDatabase::ServerTimestamp());
    WriteTask clientWrite = CloudUtilities::SetObject(reference().Child("clients/" + client->id), *client);
    co_await clientWrite.task;
    if (!clientWrite.value->isSuccess) {
        engine::Log::Error(clientWrite.value->error);
        fail();
        co_return;
    }
    // If this write fails, the client node already exists without a player. The next read then
    // reports a missing record, so a new anonymous sign-in creates both again.
    WriteTask playerWrite = CloudUtilities::SetObject(reference().Child("players/" + player->id), *player);
    co_await playerWrite.task;
    if (!playerWrite.value->isSuccess) {
        engine::Log::Error(playerWrite.value->error);
        fail();
        co_return;
    }
    if (callback) callback(ServerResultBase(true));
}

// --- signing in and out ------------------------------------------------------------------------

void CloudDB::LoginAnonymous(UserCallback callback) {
    Start(LoginAnonymousTask(std::move(callback)));
}

engine::Routine CloudDB::LoginAnonymousTask(UserCallback callback) {
    return LoginAnonymousRoutine(shared_from_this(), std::move(callback));
}

// Signs in, then loads the account's records. An existing user is taken over by this device, a
// missing one is created, and any other read failure is passed on without writing new records.
engine::Routine CloudDB::LoginAnonymousRoutine(std::shared_ptr<CloudDB> self, UserCallback callback) {
    auto report = [&callback](UserResult r) {
        if (callback) callback(r);
    };
    // Sign-in may be asked for before ConnectionRoutine has stored the service, so it is fetched
    // here on demand.
    if (!self->auth) self->auth = platform::Services::Auth();
    if (!self->auth) {
        report(UserResult(nullptr, Error("The sign-in service is not available."), false));
        co_return;
    }
    AuthTask signIn;
    self->auth->SignInAnonymously(signIn.Completer());
    co_await signIn.task;
    // A reply marked successful but without a user counts as a failure too, because the user's id
    // is needed for everything that follows.
    if (!signIn.value->isSuccess || !signIn.value->user) {
        report(
            UserResult(nullptr, Error(signIn.value->error.empty() ? "Error!" : signIn.value->error), false));
        co_return;
    }
    platform::AuthUser authUser = *signIn.value->user;
    engine::Log::Info("User signed in successfully: " + authUser.displayName + " (" + authUser.email + ")");

    // A sign-in over a signed-in account reads a new client object: the old one's watch goes.
    std::shared_ptr<Client_Model> previous = Client_Model::current;
    auto read = std::make_shared<UserResult>();
    engine::Routine readUser =
        GetUserRoutine(self, authUser.userId, [read](const UserResult& r) { *read = r; });
    co_await std::move(readUser);
    if (read->isSuccess) {
        auto user = read->result;
        user->SetIsAnonymous(authUser.isAnonymous);
        auto client = Client_Model::current;
        // When both pointers name the same object, its watch must stay, so only a replaced client
        // is disconnected.
        if (previous && previous != client) previous->DisconnectClient();
        // The claim is issued before the watch starts, because the watch signs out on any
        // identifier but this one. On a device that held the account before, its own watch sees
        // the new value and signs out there. The login does not wait for this write; a failure is
        // logged by WriteField.
        if (client->device_id != DeviceId()) client->SetDeviceIdDB(DeviceId());
        client->InicializeClient();
        User::SetUser(user);
        KovaltoEvents::OnLoginTrigger(user);
        engine::Routine observers = self->_onLogin.Invoke();
        co_await std::move(observers);
        report(UserResult(user, true));
    } else if (read->IsRecordMissing()) {
        auto client = std::make_shared<Client_Model>();
        // Client and player share the account's id, so one id finds both nodes. The new client
        // already carries this device's identifier from its constructor, so no separate claim is
        // needed.
        client->SetId(authUser.userId);
        auto player = std::make_shared<Player>();
        player->SetId(authUser.userId);
        player->SetPlayerIp();
        auto created = std::make_shared<ServerResultBase>();
        engine::Routine create =
            CreateUserRoutine(self, client, player, [created](const ServerResultBase& r) { *created = r; });
        co_await std::move(create);
        if (created->isSuccess) {
            auto user = std::make_shared<User>(client, player);
            user->SetIsAnonymous(authUser.isAnonymous);
            User::SetUser(user);
            KovaltoEvents::OnLoginTrigger(user);
            engine::Routine observers = self->_onLogin.Invoke();
            co_await std::move(observers);
            report(UserResult(user, true));
        } else {
            report(UserResult(nullptr, created->exception, false));
        }
    } else {
        // Not a missing record (no network, say): never replace existing records with empty ones.
        report(UserResult(nullptr, read->exception, false));
    }
    engine::Log::Info("User signed in successfully: " + authUser.displayName + " (" + authUser.userId + ")");
}

void CloudDB::Logout() {
    if (!auth) auth = platform::Services::Auth();
    if (auth) auth->SignOut();
    std::shared_ptr<User> user;
    // Gathered before SetUser(nullptr) clears the current user, so the logout event can still say
    // who left. With nobody signed in the event receives null.
    if (User::current) user = std::make_shared<User>(Client_Model::current, Player::current);
    User::SetUser(nullptr);
    KovaltoEvents::OnLogoutTrigger(user);
    // Observers run after the current user has been cleared, so they must work from their own
    // fields, as Client_Model does with its id when it removes its watch.
    Start(_onLogout.Invoke());
}

// --- single fields and watches ---------------------------------------------------------------

static void UpdateFields(const std::string& node, std::map<std::string, nlohmann::json> values,
                         ResultCallback callback) {
    CloudDB::reference().Child(node).UpdateChildren(values, [callback](const platform::WriteResult& r) {
        if (callback) callback(MyTaskExtensions::ToServerResult(r));
    });
}

// Reports the first bad key to the log and to the callback, so callers only have to return when
// this gives false. The strings are passed by pointer to avoid copying them.
static bool CheckKeys(std::initializer_list<const std::string*> keys, const ResultCallback& callback) {
    for (auto* k : keys)
        if (!IsValidDatabaseKey(*k)) {
            engine::Log::Error("Invalid database key: \"" + *k + "\"");
            if (callback) callback(ServerResultBase(ServerResultBase::Error("Invalid database key."), false));
            return false;
        }
    return true;
}

void CloudDB::UpdatePlayerinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                               ResultCallback callback) {
    if (!CheckKeys({&id, &key}, callback)) return;
    // The field and its timestamp travel in one update, so the stamp is not left to a second write
    // that could fail alone.
    UpdateFields("players/" + id, {{key, value}, {"updated_at", platform::ICloudDatabase::ServerTimestamp()}},
                 std::move(callback));
}

void CloudDB::UpdateUserinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                             ResultCallback callback) {
    if (!CheckKeys({&id, &key}, callback)) return;
    UpdateFields("clients/" + id, {{key, value}, {"updated_at", platform::ICloudDatabase::ServerTimestamp()}},
                 std::move(callback));
}

// Replaces the whole entry of one level with the JSON form of LevelStar. Unlike the field updates
// above, it does not touch updated_at.
void CloudDB::UpdateLevelStars(const std::string& id, int level, int stars, ResultCallback callback) {
    if (!CheckKeys({&id}, callback)) return;
    nlohmann::json value = LevelStar(stars);
    reference()
        .Child("players/" + id + "/level_stars/" + Player::LevelKey(level))
        .SetRawJson(value.dump(), [callback](const platform::WriteResult& r) {
            if (callback) callback(MyTaskExtensions::ToServerResult(r));
        });
}

void CloudDB::DataBaseValueChange::Subscribe() {
    if (isSubscribed) return;
    // Copied so that the listener does not refer to this watch object, which may be gone when a
    // late value arrives.
    auto invoke = handler.invoke;
    _listenerId = reference.AddValueListener([invoke](const platform::DataResult& r) {
        // A failed read is logged and not forwarded. Passed on as null it would look like a
        // deleted device_id, and the single-device rule would sign the player out over a mere
        // connection error.
        if (!r.isSuccess) {
            engine::Log::Error(r.error);
            return;
        }
        if (invoke) invoke(r.exists ? r.value : nlohmann::json(nullptr));
    });
    isSubscribed = true;
}

void CloudDB::DataBaseValueChange::Unsubscribe() {
    if (!isSubscribed) return;
    reference.RemoveValueListener(_listenerId);
    _listenerId = 0;
    isSubscribed = false;
}

void CloudDB::ListenCientInfo(const std::string& id, const std::string& key, const ChangeValueEvent& handler,
                              bool unsubscribe) {
    // Removal looks only at the handler and ignores id and key. An unknown handler is simply
    // skipped, so disconnecting a client that was never watched has no effect on the watches.
    if (unsubscribe) {
        auto it = dictionaryListenEvents.find(handler);
        if (it == dictionaryListenEvents.end()) return;
        auto watch = it->second; // outlives the erase: it may be the one calling us
        dictionaryListenEvents.erase(it);
        watch->Unsubscribe();
        return;
    }
    if (!IsValidDatabaseKey(id) || !IsValidDatabaseKey(key)) {
        engine::Log::Error("Invalid database key: \"" + id + "/" + key + "\"");
        return;
    }
    // The lookup inserts an empty slot for a new handler, which is filled just below. For a known
    // handler the existing watch is kept, and its Subscribe returns at once if it is already
    // listening.
    auto& watch = dictionaryListenEvents[handler];
    if (!watch)
        watch =
            std::make_shared<DataBaseValueChange>(reference().Child("clients/" + id + "/" + key), handler);
    // Offline and back, so the new watch starts from the server's value, not a cached one.
    auto db = platform::Services::Database();
    if (db) db->GoOffline();
    watch->Subscribe();
    if (db) db->GoOnline();
}

// --- the points ledger -----------------------------------------------------------------------

std::map<std::string, nlohmann::json> CloudDB::LedgerEntryWrites(const std::string& id,
                                                                const std::string& type_gain,
                                                                const ExtractData& extractData) {
    // Builds full paths from the root, so the ledger entry and the report addition can be sent in
    // one update. An entry of 50 points for "bonus_12" with no matching converter is stored under
    // data_extract/bonus_12 and adds 50 to today's "bonus" figure for this id.
    std::map<std::string, nlohmann::json> writes;
    writes.emplace("extract_points/" + id + "/data_extract/" + type_gain, extractData);
    // The addition is the database's own increment: awards that overlap never lose points, and
    // it needs no read, so offline it waits in the queue with the entry.
    std::string category = TypeConverter(type_gain);
    if (!category.empty())
        writes.emplace("report_daily_points/" + ReportDayKey(Today()) + "/" + category + "/" + id,
                       platform::ICloudDatabase::Increment(extractData.point_received));
    return writes;
}

// Adds the player's new total to the ledger writes. For an award of 50 that lifts a total of 200,
// the report gets an increment of 50 but mirel_points is set to 250, so the caller must pass the
// finished sum. Invalid keys give an empty map, which means there is nothing to send.
std::map<std::string, nlohmann::json> CloudDB::PointsBookingWrites(const std::string& id,
                                                                  const std::string& type_gain,
                                                                  const ExtractData& extractData, int total) {
    if (!IsValidDatabaseKey(id) || !IsValidDatabaseKey(type_gain)) return {};
    auto writes = LedgerEntryWrites(id, type_gain, extractData);
    writes.emplace("players/" + id + "/mirel_points", total);
    writes.emplace("players/" + id + "/updated_at", platform::ICloudDatabase::ServerTimestamp());
    return writes;
}

// The map's keys are paths from the root and are not checked here, so they should come from a
// builder that has checked its ids, such as PointsBookingWrites.
void CloudDB::UpdatePaths(std::map<std::string, nlohmann::json> values, ResultCallback callback) {
    reference().UpdateChildren(values, [callback](const platform::WriteResult& r) {
        if (callback) callback(MyTaskExtensions::ToServerResult(r));
    });
}

// Books the entry and the report addition only; the player's total is left unchanged. Callers see
// a general error text, not the database's own.
void CloudDB::UpdateExtractPoints(const std::string& id, const std::string& type_gain,
                                  const ExtractData& extractData, ResultCallback callback) {
    if (!CheckKeys({&id, &type_gain}, callback)) return;
    reference().UpdateChildren(LedgerEntryWrites(id, type_gain, extractData),
                               [callback](const platform::WriteResult& r) {
                                   if (callback)
                                       callback(r.isSuccess ? ServerResultBase(true)
                                                            : ServerResultBase(ServerResultBase::Error("Error!"), false));
                               });
}

void CloudDB::GetExtractPoints(const std::string& id, ExtractPointsCallback callback) {
    Start(GetExtractPointsTask(id, std::move(callback)));
}

engine::Routine CloudDB::GetExtractPointsTask(std::string id, ExtractPointsCallback callback) {
    return GetExtractPointsRoutine(shared_from_this(), std::move(id), std::move(callback));
}

// Reads the ledger and, if its first entry has no figure in the daily report, recomputes the
// report figures for this id from all entries. A failure with a ledger attached means that only
// the rebuild went wrong.
engine::Routine CloudDB::GetExtractPointsRoutine(std::shared_ptr<CloudDB> self, std::string id,
                                                 ExtractPointsCallback callback) {
    (void)self;
    auto report = [&callback](LedgerResult r) {
        if (callback) callback(r);
    };
    if (!IsValidDatabaseKey(id)) {
        report(LedgerResult(nullptr, Error("Invalid user id."), false));
        co_return;
    }
    ReadTask read = CloudUtilities::GetValue(reference().Child("extract_points/" + id));
    co_await read.task;
    if (!read.value->isSuccess) {
        report(LedgerResult(nullptr, MyTaskExtensions::ToServerResult(*read.value).exception, false));
        co_return;
    }
    if (!read.value->exists) {
        // No node means no awards yet, which is a valid empty ledger and not an error.
        report(LedgerResult(std::make_shared<ExtractPoints>(), true));
        co_return;
    }
    std::string error;
    auto ledger = Parse<ExtractPoints>(read.value->value, error);
    if (!ledger) {
        report(LedgerResult(nullptr, Error(error), false));
        co_return;
    }
    if (ledger->data_extract.empty()) {
        report(LedgerResult(ledger, true));
        co_return;
    }

    auto reportKey = [&id](const std::string& key, const ExtractData& entry) -> std::string {
        // An entry without a numeric date or without a category cannot be placed in the report,
        // and the empty path marks it to be skipped.
        if (!entry.date.is_number()) return "";
        std::string category = TypeConverter(key);
        if (category.empty()) return "";
        return ReportDayKey(LocalDayOf(entry.date.get<int64_t>())) + "/" + category + "/" + id;
    };
    // The early return for an empty ledger makes begin() valid here. This entry serves as a
    // sample: if its figure exists, the report is taken as present and the other entries are not
    // checked.
    const auto& [firstKey, firstEntry] = *ledger->data_extract.begin();
    std::string firstPath = reportKey(firstKey, firstEntry);
    if (!firstPath.empty()) {
        ReadTask check = CloudUtilities::GetValue(reference().Child("report_daily_points/" + firstPath));
        co_await check.task;
        if (!check.value->isSuccess) {
            // The statement is fine; only the report's state is unknown, so leave it alone.
            engine::Log::Warning(check.value->error);
            report(LedgerResult(ledger, true));
            co_return;
        }
        if (check.value->exists) {
            report(LedgerResult(ledger, true));
            co_return;
        }
    }

    // Entries with the same local day and category share one path, so 10 points for "bonus_1" and
    // 15 for "bonus_2" on one day give a single figure of 25 when no converter claims those keys.
    std::map<std::string, int64_t> totals;
    for (auto& [key, entry] : ledger->data_extract) {
        std::string path = reportKey(key, entry);
        if (!path.empty()) totals[path] += entry.point_received;
    }
    std::map<std::string, nlohmann::json> values(totals.begin(), totals.end());
    // These are finished sums rather than increments, so rebuilding again from the same ledger
    // gives the same values.
    WriteTask rebuild = CloudUtilities::SetMultiplesValues(reference().Child("report_daily_points"), values);
    co_await rebuild.task;
    if (!rebuild.value->isSuccess) {
        // Failed, but with the ledger that was read: a user read still gets its points.
        report(LedgerResult(ledger, MyTaskExtensions::ToServerResult(rebuild).exception, false));
        co_return;
    }
    report(LedgerResult(ledger, true));
}

} // namespace Kovalto::DataBase
