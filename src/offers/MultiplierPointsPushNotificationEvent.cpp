/*
 * Turns a push payload into a stored, timed points multiplier and answers which factor counts at a
 * given moment. PushNotificationDataEventReceived has ParseAnnouncement check the payload, opens
 * the window, fills its texts and hands factor, duration and start to MultiplierPointsManager,
 * which writes them back through SetMultiplierPointsData. Bookings reach the same stored record
 * through multPoints, once InstallMultiplierSource has been called. Starts are compared in UTC
 * against the network clock from NowUtc, so the device's time zone does not shift the period.
 */
#include "src/offers/MultiplierPointsPushNotificationEvent.h"

#include "engine/Log.h"
#include "engine/text/Culture.h"
#include "engine/text/NumberFormat.h"
#include "src/backend/ServerTime.h"
#include "src/database/SavePoints.h"
#include "src/localization/LocalizeTag.h"
#include "src/offers/MultiplierPointsManager.h"
#include "src/offers/MultiplierPointsModalManager.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"

#include <cmath>
#include <limits>

namespace Kovalto {
namespace {

using Data = MultiplierPointsPushNotificationEvent::MultiplierPointsData;
using Prefs = Core::Extensions::PlayerPrefsExtensions;

// The stored form of the start: ISO 8601 in UTC, so no culture or zone can change its meaning.
constexpr const char* kSerializedPattern = "yyyy-MM-ddTHH:mm:ssZ";

// Runs during static initialisation, so the kind is known before a configuration entry asks for
// it. The constant itself is not read; it exists for the call's side effect.
const bool registered = Notification::PushNotificationEventObject::RegisterKind(
    MultiplierPointsPushNotificationEvent::kAssetKind, [](const nlohmann::json& entry) {
        return std::make_shared<MultiplierPointsPushNotificationEvent>(
            MultiplierPointsPushNotificationEvent::FromJson(entry));
    });

// Accepts digits alone, so a sign, a space or a decimal point refuses the text. Ten characters are
// enough for the largest int and keep the sum far inside int64_t, which lets the range be checked
// afterwards: "3" gives 3, while "2147483648" fits the length but exceeds int and gives nullopt.
std::optional<int> WholeFactor(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// Reads with the invariant culture, so a point is the decimal separator on a device of any
// language. Zero, negative, infinite and NaN values are refused, since an end time could not
// sensibly be computed from them.
std::optional<double> Seconds(const std::string& text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    double value = 0;
    if (!engine::TryParseDouble(text, engine::Culture::Invariant(), value)) return std::nullopt;
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

} // namespace

void to_json(nlohmann::json& j, const Data& d) {
    // The date is formatted from startTime and not taken from dateSerialized, so a caller that
    // builds the data has to set startTime alone. The pattern keeps whole seconds; a fraction is
    // dropped.
    j = nlohmann::json{{"multiplicationFactor", d.multiplicationFactor},
                       {"timeDuration", d.timeDuration},
                       {"dateSerialized", d.startTime.ToString(kSerializedPattern, engine::Culture::Invariant())}};
}

void from_json(const nlohmann::json& j, Data& d) {
    d.multiplicationFactor = j.at("multiplicationFactor").get<int>();
    d.timeDuration = j.at("timeDuration").get<float>();
    d.dateSerialized = j.at("dateSerialized").get<std::string>();
    auto start = engine::DateTime::ParseExact(d.dateSerialized, kSerializedPattern, engine::Culture::Invariant(),
                                              engine::DateTimeStyles::AdjustToUniversal);
    // A default start would pass for a real one, so an unreadable date throws.
    // multiplierPointsData catches it, logs it and reports no multiplier, just as it does for a
    // missing key.
    if (!start) throw nlohmann::json::other_error::create(501, "the multiplier's start does not read", &j);
    d.startTime = *start;
}

MultiplierPointsPushNotificationEvent MultiplierPointsPushNotificationEvent::FromJson(const nlohmann::json& j) {
    MultiplierPointsPushNotificationEvent e;
    // A missing key keeps the member's default, and an entry that is not an object yields the
    // default window and tag.
    if (j.is_object()) {
        e.tagWindow = j.value("tagWindow", e.tagWindow);
        e.windowName = j.value("windowName", e.windowName);
    }
    return e;
}

engine::DateTime MultiplierPointsPushNotificationEvent::NowUtc() {
    return Networking::ServerTime::GetDateTimeNow().ToUniversalTime();
}

std::optional<Data> MultiplierPointsPushNotificationEvent::multiplierPointsData() {
    try {
        return Prefs::GetObjectEncrypty<Data>(kStoreKey);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The stored points multiplier is unreadable and counts as none: ") + e.what());
        return std::nullopt;
    }
}

void MultiplierPointsPushNotificationEvent::SetMultiplierPointsData(const std::optional<Data>& data) {
    if (data) Prefs::SetObjectEncrypty(kStoreKey, *data);
    else Prefs::SetStringEncrypty(Prefs::ObjectKey<Data>(kStoreKey), "");
}

float MultiplierPointsPushNotificationEvent::multPoints() {
    auto data = multiplierPointsData();
    if (!data) return 1;
    // The clock is read once, so both comparisons use the same moment. The end is exclusive: with
    // a start at 12:00:00 and 1800 seconds, 12:29:59 still gets the factor and 12:30:00 gets 1.
    auto now = NowUtc();
    // Before its start a stored multiplier does not count yet.
    if (now < data->startTime || now >= data->EndTime()) return 1;
    return static_cast<float>(data->multiplicationFactor);
}

void MultiplierPointsPushNotificationEvent::InstallMultiplierSource() {
    // Hands over a function and not a number, so the factor is worked out when the source is asked
    // and an expired multiplier drops out by itself.
    DataBase::PointsMultiplier::SetSource([] { return multPoints(); });
}

std::string MultiplierPointsPushNotificationEvent::DurationText(double seconds) {
    // Whole minutes of the duration, at least two digits: an hour is 60 min, not the clock's 00.
    auto minutes = static_cast<int64_t>(std::floor(seconds / 60));
    // Seconds beyond a whole minute are cut off: 90 gives "01 min" and 59 gives "00 min".
    return engine::ToString(minutes, "00") + " min";
}

std::optional<MultiplierPointsPushNotificationEvent::Announcement>
MultiplierPointsPushNotificationEvent::ParseAnnouncement(const Notification::PushData& data,
                                                         const engine::DateTime& now, std::string* why) {
    // Stores the reason if the caller passed a place for it and returns nullopt, so each refusal
    // below is a single return.
    auto fail = [why](std::string reason) -> std::optional<Announcement> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    auto mult = data.find("mult_points");
    // Other kinds of push arrive here too. The empty reason tells the caller to pass over them
    // without a warning.
    if (mult == data.end()) return fail("");
    Announcement a;
    auto factor = WholeFactor(mult->second);
    if (!factor) return fail("mult_points is not a whole number of at least 1: " + mult->second);
    a.factor = *factor;

    // Without a start_time the multiplier begins at the moment the payload is handled.
    a.start = now;
    if (auto it = data.find("start_time"); it != data.end()) {
        auto start = engine::DateTime::ParseExact(it->second, kStartTimePattern, engine::Culture::Invariant(),
                                                  engine::DateTimeStyles::AssumeUniversal |
                                                      engine::DateTimeStyles::AdjustToUniversal);
        if (!start) return fail("start_time does not read as dd-MM-yyyy HH:mm:ss: " + it->second);
        a.start = *start;
    }
    a.duration = kDefaultDuration;
    if (auto it = data.find("time_duration"); it != data.end()) {
        auto seconds = Seconds(it->second);
        if (!seconds || *seconds > kMaxDuration)
            return fail("time_duration is not a positive number of seconds: " + it->second);
        a.duration = *seconds;
    }
    auto header = data.find("header");
    auto description = data.find("description");
    if (header == data.end() || description == data.end()) return fail("the announcement has no header or description");
    a.header = header->second;
    a.description = description->second;
    // Checked last because it needs the final start and duration. A message delivered late is
    // refused here, while a start still in the future is accepted and left for the manager to wait
    // for.
    if (now >= a.start.AddSeconds(a.duration)) return fail("the announced multiplier has already ended");
    return a;
}

void MultiplierPointsPushNotificationEvent::PushNotificationDataEventReceived(const Notification::PushData& data) {
    std::string why;
    auto announcement = ParseAnnouncement(data, NowUtc(), &why);
    if (!announcement) {
        if (!why.empty()) engine::Log::Warning("Points multiplier announcement ignored: " + why);
        return;
    }
    // The window is opened and its texts component found before anything is stored, so a
    // multiplier does not start unannounced.
    auto* window = Manager::WindowManager::SetWindow(Tag::LocalizeTag(tagWindow), windowName, false, false);
    auto* modal = window ? window->gameObject()->GetComponentInChildren<MultiplierPointsModalManager>() : nullptr;
    if (!modal) {
        engine::Log::Error("The window " + windowName + " has no multiplier texts: nothing stored.");
        return;
    }
    modal->SetText(announcement->header, announcement->description, DurationText(announcement->duration));
    MultiplierPointsManager::MultiplierTriggerEvent(announcement->factor, static_cast<float>(announcement->duration),
                                                    announcement->start);
}

void MultiplierPointsPushNotificationEvent::SimulateNotification() {
    PushNotificationDataEventReceived({{"mult_points", "3"},
                                       {"header", "TRIPLO de pontos!"},
                                       {"description", "TRIPLO de pontos durante 30 min. \nAPROVEITAAA!"},
                                       {"time_duration", "60"},
                                       {"start_time", "09-03-2022 01:03:23"}});
}

} // namespace Kovalto
