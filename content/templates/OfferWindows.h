#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// Registers the daily challenge, offerwall and multiplier announcement windows, and makes point
// bookings use the multiplier in force.
void RegisterOfferWindows();
// The home screen's offerwall button, daily challenge and multiplier timer.
void AddOfferEntryPoints(engine::GameObject* home);
// The push reaction hub, created in the start-up scene and kept across scenes.
void AddNotificationManager();
} // namespace Kovalto::Content
