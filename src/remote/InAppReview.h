#pragma once
// The store's review request: asks for a review flow and shows it; errors end it silently.
#include "engine/Routine.h"

namespace Kovalto {

class InAppReview {
public:
    // Starts the review routine on the static host and returns.
    static void RequestReview();
    static engine::Routine ReviewRoutine();
};

} // namespace Kovalto
