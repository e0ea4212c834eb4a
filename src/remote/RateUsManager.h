#pragma once
// Opens the rate-us window when its screen wakes: once the player has reached `levelToShow`, then
// again at most every three days after each "not now", and never after the player went to rate.
#include "engine/Component.h"

#include <string>

namespace Kovalto {

class RateUsManager : public engine::ComponentOf<RateUsManager> {
public:
    static constexpr const char* kAnswerKey = "RateUsAnswer"; // typed bool entry
    static constexpr const char* kDateKey = "RateUsDate";     // local date-time text of the last "not now"
    static constexpr const char* kWindowName = "RateUsModal";
    static constexpr const char* kWindowTag = "Game";
    static constexpr int kDaysBetween = 3;

    int levelToShow = 0;

    void Awake() override;
    // Whether the window is due now (the rule above), without opening it.
    bool IsDue() const;
};

} // namespace Kovalto
