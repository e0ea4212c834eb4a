#pragma once
// Points booked in the ledger. It adds no analytics parameters of its own.
#include "src/events/CustomerParameter.h"

#include <string>

namespace Kovalto {

class PointsReceivedData : public CustomerParameter {
public:
    PointsReceivedData(int pointsReceived, int totalPointsBeforeReceivedPoints)
        : pointsReceived(pointsReceived), totalPointsBeforeReceivedPoints(totalPointsBeforeReceivedPoints) {}
    PointsReceivedData(int pointsReceived, int totalPointsBeforeReceivedPoints,
                       std::string typePointsReceived)
        : pointsReceived(pointsReceived), totalPointsBeforeReceivedPoints(totalPointsBeforeReceivedPoints),
          typePointsReceived(std::move(typePointsReceived)) {}

    int pointsReceived;
    // Despite the name, the total after this entry.
    int totalPointsBeforeReceivedPoints;
    std::string typePointsReceived;
};

class RewardedVideoID : public CustomerParameter {};

} // namespace Kovalto
