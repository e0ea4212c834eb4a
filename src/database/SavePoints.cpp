#include "src/database/SavePoints.h"

#include "engine/Reset.h"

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

void PointsMultiplier::SetSource(std::function<float()> source) {
    Source() = std::move(source);
}

} // namespace Kovalto::DataBase
