/*
 * Turns an event constant into the text sent as its analytics name. The switch lists the cases by
 * hand, so a new constant needs its own case as well.
 */
#pragma once
// Analytics event names: the constant's name exactly as written.
namespace Kovalto {

enum class MirelEventType {
    loginUser = 0,
    logoutUser = 1,
    levelStarted = 2,
    levelQuit = 3,
    levelFinished = 4,
    boosterActivated = 5,
    rewardedVideoWatched = 6,
    exchangeIndicationsForMoney = 7,
    exchangePointsForMoney = 8,
};

inline const char* MirelEventTypeName(MirelEventType type) {
    switch (type) {
    case MirelEventType::loginUser:
        return "loginUser";
    case MirelEventType::logoutUser:
        return "logoutUser";
    case MirelEventType::levelStarted:
        return "levelStarted";
    case MirelEventType::levelQuit:
        return "levelQuit";
    case MirelEventType::levelFinished:
        return "levelFinished";
    case MirelEventType::boosterActivated:
        return "boosterActivated";
    case MirelEventType::rewardedVideoWatched:
        return "rewardedVideoWatched";
    case MirelEventType::exchangeIndicationsForMoney:
        return "exchangeIndicationsForMoney";
    case MirelEventType::exchangePointsForMoney:
        return "exchangePointsForMoney";
    }
    // Reached by a value that matches no case, such as one cast from 9. The result must not be
    // null, because Forward builds a std::string from it.
    return "";
}

} // namespace Kovalto
