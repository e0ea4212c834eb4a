#pragma once
// What a reward pays: points under a gain key, with the statement's description.
#include <string>

namespace Kovalto::DataBase {

class SavePointsData {
public:
    SavePointsData(int points, std::string type_gain, std::string desc = "")
        : _points(points), type_gain(std::move(type_gain)), desc(std::move(desc)) {}

    int _points;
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
