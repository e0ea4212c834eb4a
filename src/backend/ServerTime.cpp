#include "src/backend/ServerTime.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/net/TcpClient.h"
#include "engine/text/Culture.h"
#include "src/backend/NetworkSettings.h"
#include "src/core/OnPreloadAttribute.h"

#include <algorithm>

namespace Kovalto::Networking {

namespace {

struct State {
    bool synced = false;
    // The server's date-time (local) at unscaled second `syncTime`. Later readings are computed
    // from this one anchor: adding each frame's few milliseconds to the last reading would round
    // every step to a whole millisecond and make the clock drift.
    engine::DateTime syncedAt;
    double syncTime = 0;
    std::optional<double> lastFailure;
};

State& S() {
    static engine::ResetStatic<State> state;
    return state.Get();
}

} // namespace

MIREL_PRELOAD_VOID(0, "Kovalto.Networking.ServerTime", "GetDateTimeNow", [] { (void)ServerTime::GetDateTimeNow(); });

bool ServerTime::isInicialized() { return S().synced; }

void ServerTime::Forget() { S() = State{}; }

std::optional<engine::DateTime> ServerTime::ParseDaytime(std::string_view reply) {
    if (reply.size() < 7 + 17) return std::nullopt;
    auto utc = engine::DateTime::ParseExact(reply.substr(7, 17), "yy-MM-dd HH:mm:ss", engine::Culture::Invariant());
    if (!utc) return std::nullopt;
    return engine::DateTime::SpecifyKind(*utc, engine::DateTime::Kind::Utc).ToLocalTime();
}

engine::DateTime ServerTime::GetDateTimeNow() {
    auto& s = S();
    double now = engine::Time::unscaledTime;
    if (s.synced) return s.syncedAt.AddSeconds(now - s.syncTime);
    auto& settings = NetworkSettings::Instance();
    // A failed sync is not retried at once: every caller would otherwise block again.
    if (s.lastFailure && now - *s.lastFailure < settings.timeServerRetryAfter) return engine::DateTime::Now();

    if (settings.timeServerHost.empty()) {
        // No time server configured (a session on a fixed clock): the device clock is the clock.
        if (!s.lastFailure) engine::Log::Info("No time server is set: using the device clock");
        s.lastFailure = now;
        return engine::DateTime::Now();
    }
    double timeout = std::clamp(settings.timeServerTimeout, 0.1, 5.0);
    auto reply = engine::TcpClient::ReadAll(settings.timeServerHost, settings.timeServerPort, timeout);
    std::optional<engine::DateTime> parsed;
    if (reply.outcome == engine::TcpOutcome::Ok) {
        parsed = ParseDaytime(reply.text);
        if (!parsed) reply.error = "Unexpected reply from the time server";
    }
    if (!parsed) {
        engine::Log::Error(reply.error);
        s.lastFailure = now;
        return engine::DateTime::Now();
    }
    s.syncedAt = *parsed;
    s.syncTime = now;
    s.synced = true;
    s.lastFailure.reset();
    return s.syncedAt;
}

} // namespace Kovalto::Networking
