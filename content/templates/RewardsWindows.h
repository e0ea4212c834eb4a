#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
inline constexpr const char* kCheckInWindow = "CheckInWindow";
inline constexpr const char* kWatchAndEarnWindow = "WatchAndEarnWindow";

// Registers the check-in and watch-and-earn windows.
void RegisterRewardsWindows();
// The home screen's two entry points, created at the backend first and shown by remote switches.
void AddRewardsEntryPoints(engine::GameObject* home);
} // namespace Kovalto::Content
