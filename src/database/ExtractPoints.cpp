#include "src/database/ExtractPoints.h"

namespace Kovalto::DataBase {

void to_json(nlohmann::json& j, const ExtractData& e) {
    j = nlohmann::json{{"point_received", e.point_received}, {"date", e.date}, {"desc", e.desc}};
}

void from_json(const nlohmann::json& j, ExtractData& e) {
    RecordJson::RequireObject(j, "ExtractData");
    e.date = nullptr;
    e.desc.clear();
    RecordJson::Read(j, "point_received", e.point_received);
    RecordJson::ReadAny(j, "date", e.date);
    RecordJson::Read(j, "desc", e.desc);
}

int ExtractPoints::GetSumPointsExtract() const {
    int sum = 0;
    for (auto& [key, entry] : data_extract)
        sum += entry.point_received;
    return sum;
}

void to_json(nlohmann::json& j, const ExtractPoints& e) {
    nlohmann::json entries = nlohmann::json::object();
    for (auto& [key, entry] : e.data_extract)
        entries[key] = entry;
    j = nlohmann::json{{"data_extract", std::move(entries)}};
}

void from_json(const nlohmann::json& j, ExtractPoints& e) {
    RecordJson::RequireObject(j, "ExtractPoints");
    e.data_extract.clear();
    auto it = j.find("data_extract");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_object())
        throw nlohmann::json::type_error::create(302, "data_extract is not an object", &*it);
    for (auto& [key, value] : it->items())
        e.data_extract.emplace(key, value.get<ExtractData>());
}

} // namespace Kovalto::DataBase
