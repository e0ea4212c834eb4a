#pragma once
// The network clock: the current date-time from a daytime server (RFC 867), asked once per process
// and then advanced with the engine's unscaled clock, expressed in the phone's zone. Without the
// server the device clock is used. The first call blocks for at most the configured time-out.
#include "engine/text/DateTime.h"

#include <optional>
#include <string_view>

namespace Kovalto::Networking {

class ServerTime {
public:
    static bool isInicialized();
    static engine::DateTime GetDateTimeNow();
    // The next reading asks the time server again (after the wall clock was moved on purpose).
    static void Forget();

    // The UTC instant in a daytime reply (17 characters from offset 7, "yy-MM-dd HH:mm:ss"), as
    // local time; nullopt when the reply does not hold one.
    static std::optional<engine::DateTime> ParseDaytime(std::string_view reply);
};

} // namespace Kovalto::Networking
