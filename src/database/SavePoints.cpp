#include "src/database/SavePoints.h"

#include "engine/Reset.h"

namespace Kovalto::DataBase {

namespace {
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}
} // namespace

float PointsMultiplier::Current() {
    return Source() ? Source()() : 1.0f;
}

void PointsMultiplier::SetSource(std::function<float()> source) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::ResetHooks::Add([] {
            Source() = nullptr;
            hooked = false;
        });
    }
    Source() = std::move(source);
}

} // namespace Kovalto::DataBase
