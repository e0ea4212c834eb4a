// Push payloads are outside input: each line "key=value" of the input is one string of a data
// message. Reading an announcement must never fail or crash, and one it accepts must be sound.
#include "src/offers/MultiplierPointsPushNotificationEvent.h"

#include <cstdint>
#include <string>

using Event = Kovalto::MultiplierPointsPushNotificationEvent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Kovalto::Notification::PushData payload;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos) payload[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    const auto now = engine::DateTime::FromUnixMilliseconds(1772452800000); // 2026-03-02 12:00 UTC
    std::string why;
    auto announcement = Event::ParseAnnouncement(payload, now, &why);
    if (!announcement) {
        if (why.empty() && payload.count("mult_points")) __builtin_trap(); // a refusal says why
        return 0;
    }
    if (announcement->factor < 1) __builtin_trap();
    if (!(announcement->duration > 0 && announcement->duration <= Event::kMaxDuration)) __builtin_trap();
    if (!(now < announcement->start.AddSeconds(announcement->duration))) __builtin_trap();
    if (!payload.count("header") || !payload.count("description")) __builtin_trap();
    if (Event::DurationText(announcement->duration).size() < 6) __builtin_trap();
    // What would be stored reads back the same.
    Event::MultiplierPointsData stored;
    stored.multiplicationFactor = announcement->factor;
    stored.timeDuration = static_cast<float>(announcement->duration);
    stored.startTime = announcement->start;
    nlohmann::json j = stored;
    auto back = j.get<Event::MultiplierPointsData>();
    if (back.multiplicationFactor != stored.multiplicationFactor) __builtin_trap();
    return 0;
}
