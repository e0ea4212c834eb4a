#pragma once
// The embedded cloud database and sign-in service, for the app without hosted services, the
// console and tests. A server folder holds the service's data (<server>/clouddb/, <server>/auth/,
// <server>/outbox/, <server>/remoteconfig/); a device folder holds what a phone keeps (the signed-in session, the cache
// when persistence is on). One process at a time owns a server folder; more devices may join the
// same open server (AddDevice), as several phones would.
#include "platform/analytics/EmbeddedAnalytics.h"
#include "platform/auth/IAuthService.h"
#include "platform/clouddb/ICloudDatabase.h"
#include "platform/files/EmbeddedCloudStorage.h"
#include "platform/links/EmbeddedDeepLinks.h"
#include "platform/permission/EmbeddedPermissions.h"
#include "platform/push/EmbeddedPushMessaging.h"
#include "platform/remoteconfig/EmbeddedCloudPlatform.h"
#include "platform/remoteconfig/EmbeddedRemoteConfig.h"
#include "platform/store/EmbeddedStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CloudDbServer;
class AuthServer;
class SimulatedLink;

enum class LinkState { Up, Down };
enum class Durability {
    Flush, // written to the OS before a write is confirmed: survives a crash of the process
    Sync,  // also synced to the disk before it is confirmed: survives a power cut
};

enum class JournalSync {
    InFrame,    // in the frame that writes the journal: writes are confirmed on a fixed frame (tests)
    Background, // on a thread of its own: confirmed on the first frame after; the frame never waits
};

enum class PasswordHashing {
    Worker, // on a worker thread, so the frame loop never waits for it
    Inline, // in the frame that receives the request (deterministic frame counts, for tests)
};

struct EmbeddedOptions {
    Durability durability = Durability::Sync;
    JournalSync journalSync = JournalSync::InFrame;
    // The snapshot (tree.json) is rewritten once the journal grows past this size.
    std::size_t snapshotAfterJournalBytes = 4u << 20;
    // ... and at most this many seconds (engine time) after a write, so tools reading tree.json see
    // recent data; 0 turns the timer off.
    double snapshotAfterSeconds = 5;
    // PBKDF2-SHA256 iterations for new password hashes; stored hashes keep their own count.
    int passwordHashIterations = 600000;
    PasswordHashing hashing = PasswordHashing::Worker;
    // The service's clock in milliseconds since 1970 UTC; empty: engine::WallClock.
    std::function<int64_t()> serverClock;
};

class EmbeddedServices;

// One device: its database client, sign-in client, remote-configuration client and cloud platform.
struct EmbeddedDevice {
    std::shared_ptr<ICloudDatabase> database;
    std::shared_ptr<IAuthService> auth;
    std::shared_ptr<EmbeddedRemoteConfig> remoteConfig;
    std::shared_ptr<EmbeddedCloudPlatform> cloudPlatform;
    std::string dataDir;
};

struct EmbeddedOpenResult {
    std::shared_ptr<EmbeddedServices> services; // null on failure
    std::string error;
    explicit operator bool() const { return services != nullptr; }
};

class EmbeddedServices {
public:
    // Opens (creating when missing) the server folder and the first device. Fails with a clear
    // error when another process owns the server folder or its data cannot be loaded.
    static EmbeddedOpenResult Open(const std::string& serverDir, const std::string& deviceDataDir,
                                   EmbeddedOptions options = {});
    ~EmbeddedServices();
    EmbeddedServices(const EmbeddedServices&) = delete;
    EmbeddedServices& operator=(const EmbeddedServices&) = delete;

    // The first device's clients.
    std::shared_ptr<ICloudDatabase> database() const { return _first.database; }
    std::shared_ptr<IAuthService> auth() const { return _first.auth; }
    // The analytics back ends' records, under <server>/analytics/.
    std::shared_ptr<EmbeddedAnalytics> analytics() const { return _analytics; }
    // The store's update and review services, under <server>/store/.
    std::shared_ptr<EmbeddedStore> store() const { return _store; }
    // The cloud file storage; its files route is set once the embedded backend has an address.
    std::shared_ptr<EmbeddedCloudStorage> cloudStorage() const { return _cloudStorage; }
    // The deep-link service, its short links under <server>/links/.
    std::shared_ptr<EmbeddedDeepLinks> deepLinks() const { return _deepLinks; }
    // The remote values live in <server>/remoteconfig/ (see EmbeddedRemoteConfig).
    std::shared_ptr<EmbeddedRemoteConfig> remoteConfig() const { return _first.remoteConfig; }
    std::shared_ptr<EmbeddedCloudPlatform> cloudPlatform() const { return _first.cloudPlatform; }
    // The first device's push messaging (token under <device>/push/) and runtime permissions
    // (<device>/permissions.json).
    std::shared_ptr<EmbeddedPushMessaging> push() const { return _push; }
    std::shared_ptr<EmbeddedPermissions> permissions() const { return _permissions; }
    // Another phone on the same server.
    EmbeddedDevice AddDevice(const std::string& deviceDataDir);
    // Puts the first device's clients and the server's other stand-ins into platform::Services.
    void Install() const;

    // Test controls of the link between every device and the server. Latency holds each message
    // that long each way (a round trip takes twice); while the link is down nothing travels, and
    // sign-in calls fail at once with AuthError::NetworkRequestFailed.
    void SetLatencyFrames(int frames);
    void SetLatencySeconds(double seconds);
    void SetLink(LinkState state);
    LinkState Link() const;
    // The next operation the server receives (database or sign-in) fails with this message
    // (sign-in operations with AuthError::Failure).
    void FailNextOperation(std::string error = "Simulated failure.");

    // The tree of record, directly (for the console's db get/set): no link, no latency.
    nlohmann::json ServerGet(const std::string& path) const; // null when missing
    bool ServerSet(const std::string& path, const nlohmann::json& value, std::string* error = nullptr);

    // Disables or enables the account with this email (false when there is none).
    bool SetAccountDisabled(const std::string& email, bool disabled);

    const std::string& ServerDir() const { return _serverDir; }
    std::string OutboxDir() const;
    // Mail files in the outbox, oldest first (full paths).
    std::vector<std::string> OutboxMails() const;
    // The confirming or resetting link held by a mail file ("" when it has none).
    static std::string LinkInMail(const std::string& mailPath);

    // Work under way that will answer on its own: messages travelling on a connected link, password
    // hashes being computed. What waits for a cut link does not count.
    bool Busy() const;

    // Delivers everything ready on the link and makes it durable (the frame hook does this too).
    void Pump();
    // Waits until the database snapshot being written in the background is on disk (for tests and
    // tools that read tree.json); false when it failed.
    bool WaitForSnapshot();
    bool SnapshotBeingWritten() const;
    // Waits for the journal's background sync under way, if any (tests: virtual frames outrun a
    // real disk). Its confirmations travel on the next frame.
    void WaitForJournalSync();
    // Writes the snapshot and releases the server folder; the clients then fail as closed.
    void Close();

private:
    EmbeddedServices() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    EmbeddedDevice _first;
    std::string _serverDir;
    std::shared_ptr<EmbeddedAnalytics> _analytics;
    std::shared_ptr<EmbeddedStore> _store;
    std::shared_ptr<EmbeddedCloudStorage> _cloudStorage = std::make_shared<EmbeddedCloudStorage>();
    std::shared_ptr<EmbeddedDeepLinks> _deepLinks;
    std::shared_ptr<EmbeddedPushMessaging> _push;
    std::shared_ptr<EmbeddedPermissions> _permissions;
};

} // namespace platform
