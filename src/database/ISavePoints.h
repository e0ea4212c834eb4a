#pragma once
// What a reward pays: points under a gain key, with the statement's description.
#include <cstdint>
#include <string>

namespace Kovalto::DataBase {

class SavePointsData {
public:
    SavePointsData(int64_t points, std::string type_gain, std::string desc = "")
        : _points(points), type_gain(std::move(type_gain)), desc(std::move(desc)) {}

    // 64 bits, so a product with an outside multiplier reaches the booking's range check intact.
    int64_t _points;
    std::string type_gain;
    std::string desc;
};

class ISavePoints {
public:
    virtual ~ISavePoints() = default;
    // Computed when called, so the multiplier in force at that moment applies.
    virtual SavePointsData SavePoints() = 0;
};

} // namespace Kovalto::DataBase
