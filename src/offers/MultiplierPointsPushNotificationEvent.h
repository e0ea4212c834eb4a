#pragma once
// The push reaction that announces a timed points multiplier ("mult_points" payloads): it opens the
// announcement window and starts the multiplier. The multiplier in force is stored encrypted
// ("MultiplierPointsData") and counts only while start <= network clock < start + duration.
#include "engine/text/DateTime.h"
#include "src/push/PushNotificationEvent.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Kovalto {

class MultiplierPointsPushNotificationEvent : public Notification::PushNotificationEventObject {
public:
    class MultiplierPointsData {
    public:
        static constexpr std::string_view fullTypeName =
            "Kovalto.MultiplierPointsPushNotificationEvent+MultiplierPointsData";
        int multiplicationFactor = 1;
        float timeDuration = 0;        // seconds
        engine::DateTime startTime;    // UTC
        std::string dateSerialized;    // startTime as stored

        engine::DateTime EndTime() const { return startTime.AddSeconds(timeDuration); }
    };

    // What a valid announcement holds; anything else opens nothing and stores nothing.
    struct Announcement {
        int factor = 1;
        double duration = 0; // seconds
        engine::DateTime start; // UTC
        std::string header;
        std::string description;
    };

    static constexpr const char* kAssetKind = "MultiplierPointsPushNotificationEvent";
    static constexpr const char* kStoreKey = "MultiplierPointsData";
    static constexpr const char* kStartTimePattern = "dd-MM-yyyy HH:mm:ss";
    static constexpr double kDefaultDuration = 1800;
    // Longer announcements are refused: no campaign runs for a year, and the clock must hold the end.
    static constexpr double kMaxDuration = 366.0 * 24 * 3600;

    std::string tagWindow = "API";
    std::string windowName = "MultiplierPointsModal";

    void PushNotificationDataEventReceived(const Notification::PushData& data) override;
    void SimulateNotification() override;

    // The factor in force now, else 1.
    static float multPoints();
    static std::optional<MultiplierPointsData> multiplierPointsData();
    static void SetMultiplierPointsData(const std::optional<MultiplierPointsData>& data);
    // Makes the ledger's bookings use multPoints (after every reset of the process state).
    static void InstallMultiplierSource();

    // The payload checked and read, `now` the network clock in UTC; nullopt with `why` when it is
    // not an announcement this object accepts (no "mult_points" leaves `why` empty).
    static std::optional<Announcement> ParseAnnouncement(const Notification::PushData& data,
                                                         const engine::DateTime& now, std::string* why);
    // "30 min" for 1800 seconds, "60 min" for an hour.
    static std::string DurationText(double seconds);
    static engine::DateTime NowUtc();

    static MultiplierPointsPushNotificationEvent FromJson(const nlohmann::json& j);
};

void to_json(nlohmann::json& j, const MultiplierPointsPushNotificationEvent::MultiplierPointsData& d);
void from_json(const nlohmann::json& j, MultiplierPointsPushNotificationEvent::MultiplierPointsData& d);

} // namespace Kovalto
