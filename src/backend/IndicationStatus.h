#pragma once
// The player's indications as the invitation screens use them: 5 reais per full block of 10
// pending indications.
#include "src/backend/UserForm.h"

#include <vector>

namespace Kovalto::Networking {

struct IndicationStatus {
    static constexpr int minIndication = 10;

    int redeemed_indications = 0;
    int pending_indications = 0;
    std::vector<PixUser> pixRequests;

    IndicationStatus() = default;
    IndicationStatus(int redeemed, int pending, std::vector<PixUser> requests)
        : redeemed_indications(redeemed), pending_indications(pending), pixRequests(std::move(requests)) {}

    bool is_avaliable() const { return pending_indications > minIndication - 1; }
    // The reais the pending indications are worth.
    int GetCashValueRedeemed() const { return BlocksPending() * 5; }
    // The indications such a cash-out consumes.
    int GetAvaliablePendingIndications() const { return BlocksPending() * minIndication; }

private:
    int BlocksPending() const { return pending_indications > 0 ? pending_indications / minIndication : 0; }
};

} // namespace Kovalto::Networking
