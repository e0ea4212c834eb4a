#include "src/database/ExtractPoints.h"

#include "engine/Log.h"

#include <cmath>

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

int64_t ExtractPoints::GetSumPointsExtract() const {
    int64_t sum = 0;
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

namespace {
// Why the ledger cannot hold an entry read from the database, or "" when it can. The database
// holds whatever was written there; an entry whose numbers do not fit is left out of the ledger.
std::string Refusal(const nlohmann::json& entry) {
    if (!entry.is_object()) return ""; // not an entry at all: the read fails
    auto points = entry.find("point_received");
    if (points != entry.end() && points->is_number() && !RecordJson::IsWholeIn<int>(*points))
        return "its points " + points->dump() + " are not a whole number within the int range";
    auto date = entry.find("date");
    if (date != entry.end() && date->is_number()) {
        const double ms = date->get<double>();
        if (!(ms >= double(ExtractData::kEarliestDate) && ms <= double(ExtractData::kLatestDate)))
            return "its date " + date->dump() + " is outside the calendar";
    }
    return "";
}
} // namespace

void from_json(const nlohmann::json& j, ExtractPoints& e) {
    RecordJson::RequireObject(j, "ExtractPoints");
    e.data_extract.clear();
    auto it = j.find("data_extract");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_object())
        throw nlohmann::json::type_error::create(302, "data_extract is not an object", &*it);
    for (auto& [key, value] : it->items()) {
        if (std::string why = Refusal(value); !why.empty()) {
            // Left out of sums and statements; the stored entry stays as it is.
            engine::Log::Error("Ledger entry \"" + key + "\" refused: " + why + ".");
            continue;
        }
        e.data_extract.emplace(key, value.get<ExtractData>());
    }
}

} // namespace Kovalto::DataBase
