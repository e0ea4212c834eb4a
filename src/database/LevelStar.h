#pragma once
// Stars won on one level; stored as {"star": n}.
#include "src/database/RecordJson.h"

namespace Kovalto::DataBase {

class LevelStar {
public:
    LevelStar() = default;
    explicit LevelStar(int star) : star(star) {}

    int star = 0;
};

inline void to_json(nlohmann::json& j, const LevelStar& s) {
    j = nlohmann::json{{"star", s.star}};
}
inline void from_json(const nlohmann::json& j, LevelStar& s) {
    RecordJson::RequireObject(j, "LevelStar");
    RecordJson::Read(j, "star", s.star);
}

} // namespace Kovalto::DataBase
