/*
 * Scales points by a multiplier that is read from the installed source at call time and is 1 while
 * no source is set.
 */
#include "src/database/SavePoints.h"

#include "engine/Log.h"
#include "engine/Reset.h"

#include <cmath>
#include <limits>

namespace Kovalto::DataBase {

namespace {
std::function<float()>& Source() {
    static engine::ResetStatic<std::function<float()>> value;
    return value.Get();
}
} // namespace

float PointsMultiplier::Current() {
    return Source() ? Source()() : 1.0f;
}

int64_t PointsMultiplier::Apply(int points) {
    const double cut = std::trunc(Current());
    // Written as a negated test so that NaN, which fails any such comparison, also lands here;
    // past it both factors fit an int and the product fits 64 bits.
    if (!(std::fabs(cut) <= std::numeric_limits<int>::max())) {
        engine::Log::Error("The points multiplier is out of range: " + std::to_string(Current()));
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(points) * static_cast<int64_t>(cut);
}

void PointsMultiplier::SetSource(std::function<float()> source) {
    Source() = std::move(source);
}

} // namespace Kovalto::DataBase
