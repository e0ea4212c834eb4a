/*
 * Converts three small records to and from JSON and holds the process-wide current invite code.
 * Each reader first requires an object and then fills the record it was given, field by field. The
 * offer wall types nest: the map reader calls the single-record reader for each entry, which in
 * turn unpacks the campaign inside it.
 */
#include "src/database/DailyAnswer.h"
#include "src/database/InviteCode.h"
#include "src/database/OfferWallData.h"

#include <charconv>

namespace Kovalto::DataBase {

std::shared_ptr<InviteCode> InviteCode::current;

void to_json(nlohmann::json& j, const InviteCode& c) {
    j = nlohmann::json{{"id", c.id}, {"is_invited", c.is_invited}, {"created_at", c.created_at}};
}
void from_json(const nlohmann::json& j, InviteCode& c) {
    RecordJson::RequireObject(j, "InviteCode");
    RecordJson::Read(j, "id", c.id);
    RecordJson::Read(j, "is_invited", c.is_invited);
    RecordJson::ReadAny(j, "created_at", c.created_at);
}

void to_json(nlohmann::json& j, const DailyAnswer& a) {
    j = nlohmann::json{{"id", a.id}, {"user_answer", a.user_answer}, {"created_at", a.created_at}};
}
void from_json(const nlohmann::json& j, DailyAnswer& a) {
    RecordJson::RequireObject(j, "DailyAnswer");
    RecordJson::Read(j, "id", a.id);
    RecordJson::Read(j, "user_answer", a.user_answer);
    RecordJson::ReadAny(j, "created_at", a.created_at);
}

// The spelling "campaing" is part of the stored format and is the key the reader looks up, so the
// two must change together.
void to_json(nlohmann::json& j, const OfferWallData& d) {
    const auto& c = d.campaing;
    j = nlohmann::json{{"campaing",
                        {{"id", c.id},
                         {"title", c.title},
                         {"description", c.description},
                         {"path_img", c.path_img},
                         {"link", c.link},
                         {"points", c.points},
                         {"postback", c.postback}}},
                       {"updated_at", d.updated_at}};
}

void from_json(const nlohmann::json& j, OfferWallData& d) {
    using RecordJson::Read;
    RecordJson::RequireObject(j, "OfferWallData");
    RecordJson::ReadAny(j, "updated_at", d.updated_at);
    auto it = j.find("campaing");
    // A missing or null campaign is accepted: the campaign fields keep what they held, while
    // updated_at has already been read.
    if (it == j.end() || it->is_null()) return;
    RecordJson::RequireObject(*it, "Campaign");
    auto& c = d.campaing;
    Read(*it, "id", c.id);
    Read(*it, "title", c.title);
    Read(*it, "description", c.description);
    Read(*it, "path_img", c.path_img);
    Read(*it, "link", c.link);
    Read(*it, "points", c.points);
    Read(*it, "postback", c.postback);
}

// The database turns a map keyed by small consecutive ids into an array (nulls where ids are
// missing): both forms are read.
void from_json(const nlohmann::json& j, OfferWallUserId& u) {
    RecordJson::RequireObject(j, "OfferWallUserId");
    // Entries from an earlier read are dropped first, so a missing or null map leaves the record
    // empty; an exception further down leaves the entries added up to that point.
    u.offerwall_data.clear();
    auto it = j.find("offerwall_data");
    if (it == j.end() || it->is_null()) return;
    if (it->is_array()) {
        // The array index is the campaign id: [null, A, null, B] gives entries 1 and 3.
        for (size_t i = 0; i < it->size(); ++i)
            if (!(*it)[i].is_null())
                u.offerwall_data.emplace(static_cast<int>(i), (*it)[i].get<OfferWallData>());
        return;
    }
    RecordJson::RequireObject(*it, "offerwall_data");
    for (auto& [key, value] : it->items()) {
        int id = 0;
        // The whole key has to be a number that fits an int. "12" passes; "12a" stops before the
        // end, and "a" or a number too large sets an error code, so those throw.
        auto r = std::from_chars(key.data(), key.data() + key.size(), id);
        if (r.ec != std::errc() || r.ptr != key.data() + key.size())
            throw nlohmann::json::type_error::create(302, "offerwall_data key is not a campaign id", &value);
        u.offerwall_data.emplace(id, value.get<OfferWallData>());
    }
}

} // namespace Kovalto::DataBase
