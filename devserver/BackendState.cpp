// The backend's state by key, for the console's `backend get|set` and for tests: balances, series
// days, catalogue entries. Keys name one value ("points/DEVICE", "checkin/PLAYER/day") or, for get,
// a whole record ("device/DEVICE", "checkin/PLAYER", "offerwall"). A player key may carry its game
// code as "PLAYER@GAME"; without one it is "mirel".
#include "devserver/BackendOperations.h"

#include <fmt/format.h>

namespace mirel::devserver {

using ops::Json;

namespace {

// Gives at least one part, even for an empty key, so callers may read parts[0] unchecked.
// "checkin/u1/day" gives three parts; a trailing slash adds an empty one.
std::vector<std::string> Split(const std::string& key) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        auto slash = key.find('/', from);
        // For the last part slash is npos, and the huge count that results is cut by substr to the
        // rest of the text.
        parts.push_back(key.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return parts;
}

// Being noreturn, it lets StateGet end on a call to it without a return value, and callers need no
// branch after it.
[[noreturn]] void Unknown(const std::string& key) {
    throw BadRequest("unknown key '" + key +
                     "' (try points/DEVICE, last_level/DEVICE, invite_code/DEVICE, country/DEVICE, "
                     "confirmed/DEVICE, device/DEVICE, lead/EMAIL, checkin/PLAYER[/day|last|balance], "
                     "watch/PLAYER[/seen|series|date|balance], offerwall[/ID], challenge[/ID])");
}

// Splits at the first "@": "u1@g2" gives u1 and g2, and any further "@" stays in the game code.
std::pair<std::string, std::string> PlayerAndGame(const std::string& part) {
    auto at = part.find('@');
    if (at == std::string::npos) return {part, "mirel"};
    return {part.substr(0, at), part.substr(at + 1)};
}

// A date value: "today", "yesterday", yyyy-MM-dd, or "-" / "" for none.
std::string DateValue(const std::string& value, const std::string& today) {
    if (value == "today") return today;
    if (value == "yesterday") return ops::AddDays(today, -1);
    // None is stored as an empty text, which equals no real date, so the reward code treats it as
    // not done today.
    if (value.empty() || value == "-") return "";
    // AddDays gives "" for a text that is no date, which cannot equal the non-empty value, so
    // adding 0 days serves as the format check.
    if (ops::AddDays(value, 0) != value) throw BadRequest("a date is today, yesterday, yyyy-MM-dd or -");
    return value;
}

// Returns nullptr for a field that is not in the table, which callers take as "try the next kind
// of key". In both statements ?1 is the device, and ?2 is the new value in the UPDATE.
const char* DeviceColumnSql(const std::string& field, bool set) {
    // Column names come from this fixed table, never from the key text.
    static const std::map<std::string, std::pair<const char*, const char*>> columns = {
        {"points",
         {"SELECT points FROM devices WHERE device_id = ?1",
          "UPDATE devices SET points = ?2 WHERE device_id = ?1"}},
        {"last_level",
         {"SELECT last_level FROM devices WHERE device_id = ?1",
          "UPDATE devices SET last_level = ?2 WHERE device_id = ?1"}},
        {"invite_code",
         {"SELECT invite_code FROM devices WHERE device_id = ?1",
          "UPDATE devices SET invite_code = ?2 WHERE device_id = ?1"}},
        {"country",
         {"SELECT country FROM devices WHERE device_id = ?1",
          "UPDATE devices SET country = ?2 WHERE device_id = ?1"}},
        {"indicated_by",
         {"SELECT indicated_by FROM devices WHERE device_id = ?1",
          "UPDATE devices SET indicated_by = ?2 WHERE device_id = ?1"}},
    };
    auto it = columns.find(field);
    if (it == columns.end()) return nullptr;
    return set ? it->second.second : it->second.first;
}

// The two halves of the key are joined for the lookup, so a field of the other kind, such as
// "watch/day", gives nullptr. ?1 and ?2 name the player and game, ?3 is the new value.
const char* PlayerColumnSql(const std::string& kind, const std::string& field, bool set) {
    static const std::map<std::string, std::pair<const char*, const char*>> columns = {
        {"checkin/day",
         {"SELECT checkin_days FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET checkin_days = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
        {"checkin/last",
         {"SELECT checkin_last FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET checkin_last = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
        {"checkin/balance",
         {"SELECT checkin_cents FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET checkin_cents = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
        {"watch/seen",
         {"SELECT watch_seen FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET watch_seen = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
        {"watch/series",
         {"SELECT watch_series FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET watch_series = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
        {"watch/date",
         {"SELECT watch_date FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET watch_date = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
        {"watch/balance",
         {"SELECT watch_cents FROM reward_players WHERE player_id = ?1 AND game_code = ?2",
          "UPDATE reward_players SET watch_cents = ?3 WHERE player_id = ?1 AND game_code = ?2"}},
    };
    auto it = columns.find(kind + "/" + field);
    if (it == columns.end()) return nullptr;
    return set ? it->second.second : it->second.first;
}

// Decides both how a field is printed and how it is read: balances are stored in cents but travel
// as reais with a point.
bool IsMoney(const std::string& field) {
    return field == "balance";
}

// Tries each field name against the table and skips those the kind lacks: "checkin" yields day,
// last and balance, "watch" yields seen, series, date and balance. A new column needs an entry in
// the table and its field name in this list.
std::string PlayerRecord(Sqlite& db, const std::string& kind, const std::string& player,
                         const std::string& game) {
    Json out = Json::object();
    for (const char* field : {"day", "last", "seen", "series", "date", "balance"}) {
        const char* sql = PlayerColumnSql(kind, field, false);
        if (!sql) continue;
        auto row = db.QueryOne(sql, {player, game});
        // A player without a row is noticed at the first field that exists for the kind, so no
        // partial record is returned.
        if (!row) return "null";
        // 750 cents becomes the JSON text "7.50", in the form ParseCents reads back. Other values
        // keep their stored type: alternative 1 of the variant is written as a number, the rest as
        // text.
        if (IsMoney(field))
            out[field] = fmt::format("{}.{:02}", row->Int(0) / 100, row->Int(0) % 100);
        else if (row->values[0].index() == 1)
            out[field] = row->Int(0);
        else
            out[field] = row->Text(0);
    }
    return out.dump();
}

// Expects one or two parts, which StateGet has checked. A missing entry reads as "null", the same
// word that deletes one in CatalogueSet.
std::string CatalogueGet(Sqlite& db, bool campaigns, const std::vector<std::string>& parts) {
    if (parts.size() == 1) {
        // Each body is parsed before it is added, so the list holds objects and not quoted JSON
        // texts.
        Json list = Json::array();
        for (auto& row : db.Query(campaigns ? "SELECT body FROM campaigns ORDER BY id"
                                            : "SELECT body FROM challenges ORDER BY id"))
            list.push_back(Json::parse(row.Text(0)));
        return list.dump();
    }
    auto id = ParseWhole("the id", parts[1], 0, 1'000'000'000);
    auto row = db.QueryOne(campaigns ? "SELECT body FROM campaigns WHERE id = ?1"
                                     : "SELECT body FROM challenges WHERE id = ?1",
                           {id});
    return row ? row->Text(0) : "null";
}

// Changes one entry by laying the given members over the stored ones, checking the result and
// writing it back; "null" or "-" deletes it.
void CatalogueSet(Sqlite& db, bool campaigns, const std::string& idText, const std::string& value) {
    auto id = ParseWhole("the id", idText, 0, 1'000'000'000);
    if (value == "null" || value == "-") {
        db.Run(campaigns ? "DELETE FROM campaigns WHERE id = ?1" : "DELETE FROM challenges WHERE id = ?1",
               {id});
        return;
    }
    // Members not given keep their value, so one field can change at a time.
    Json merged = Json::object();
    if (auto row = db.QueryOne(campaigns ? "SELECT body FROM campaigns WHERE id = ?1"
                                         : "SELECT body FROM challenges WHERE id = ?1",
                               {id}))
        merged = Json::parse(row->Text(0));
    // With exceptions switched off, malformed text gives a discarded value, which is refused as a
    // BadRequest instead of a parser error.
    Json given = Json::parse(value, nullptr, false);
    if (given.is_discarded() || !given.is_object()) throw BadRequest("a catalogue entry is a JSON object");
    // Works on top-level members: {"a":1,"b":2} updated with {"b":3} gives {"a":1,"b":3}, while a
    // nested object is replaced as a whole. A member given as null becomes null and is not
    // dropped, so starting afresh means deleting the entry first.
    merged.update(given);
    // The merged entry is checked, not just the given part, so a new id has to bring everything
    // the check requires. A refusal throws before the write, and the stored entry stays as it was.
    Json entry =
        campaigns ? ops::CheckedCampaign(id, merged.dump()) : ops::CheckedChallenge(id, merged.dump());
    db.Run(campaigns
               ? "INSERT INTO campaigns(id, body) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET body = ?2"
               : "INSERT INTO challenges(id, body) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET body = ?2",
           {id, entry.dump()});
}

} // namespace

// Tries the kinds of key in turn and answers with text: JSON for whole records and catalogues, the
// bare value for single fields, "null" where no row exists. It shows what is stored, not what a
// player would see today: after a missed day "checkin/u1/day" still gives the old count, while
// GetCheckIn answers day 1.
std::string StateGet(Sqlite& db, const std::string& key, std::chrono::system_clock::time_point) {
    auto parts = Split(key);
    const std::string& area = parts[0];
    if (area == "offerwall" || area == "challenge") {
        if (parts.size() > 2) Unknown(key);
        return CatalogueGet(db, area == "offerwall", parts);
    }
    if (area == "device" && parts.size() == 2) {
        auto row = db.QueryOne(
            "SELECT points, last_level, invite_code, reported_invite_code, latest_day_reward, country, "
            "indicated_by, exchanged_indications FROM devices WHERE device_id = ?1",
            {parts[1]});
        if (!row) return "null";
        // The indexes follow the SELECT above, so a new column belongs at the end of both.
        Json out = {{"points", row->Int(0)},
                    {"last_level", row->Int(1)},
                    {"invite_code", row->Text(2)},
                    {"reported_invite_code", row->Text(3)},
                    {"latest_day_reward", row->Text(4)},
                    {"country", row->Text(5)},
                    {"indicated_by", row->Text(6)},
                    {"exchanged_indications", row->Int(7)}};
        // The "registration" member is left out for a device that has not registered.
        if (auto reg = db.QueryOne("SELECT name, email, confirmed FROM registrations WHERE device_id = ?1",
                                   {parts[1]}))
            out["registration"] = {
                {"name", reg->Text(0)}, {"email", reg->Text(1)}, {"confirmed", reg->Int(2) == 1}};
        return out.dump();
    }
    if (area == "lead" && parts.size() == 2) {
        // Several leads may share an e-mail; the one with the highest id is returned.
        auto row = db.QueryOne(
            "SELECT email, name, gender, birth_date, phone FROM leads WHERE email = ?1 ORDER BY id DESC LIMIT 1",
            {parts[1]});
        if (!row) return "null";
        return Json{{"email", row->Text(0)},
                    {"name", row->Text(1)},
                    {"gender", row->Text(2)},
                    {"birth_date", row->Text(3)},
                    {"phone", row->Text(4)}}
            .dump();
    }
    // Three answers are possible: "true", "false", and "null" for a device without a registration.
    if (area == "confirmed" && parts.size() == 2) {
        auto row = db.QueryOne("SELECT confirmed FROM registrations WHERE device_id = ?1", {parts[1]});
        return row ? (row->Int(0) == 1 ? "true" : "false") : "null";
    }
    // Keys such as "checkin/u1" also have two parts; they get nullptr here and go on to the player
    // keys below.
    if (parts.size() == 2)
        if (const char* sql = DeviceColumnSql(area, false)) {
            auto row = db.QueryOne(sql, {parts[1]});
            return row ? row->Text(0) : "null";
        }
    if ((area == "checkin" || area == "watch") && (parts.size() == 2 || parts.size() == 3)) {
        auto [player, game] = PlayerAndGame(parts[1]);
        if (parts.size() == 2) return PlayerRecord(db, area, player, game);
        const char* sql = PlayerColumnSql(area, parts[2], false);
        if (!sql) Unknown(key);
        auto row = db.QueryOne(sql, {player, game});
        if (!row) return "null";
        if (IsMoney(parts[2])) return fmt::format("{}.{:02}", row->Int(0) / 100, row->Int(0) % 100);
        return row->Text(0);
    }
    Unknown(key);
}

// Takes the kinds of key in turn like StateGet, but sets single values or entries: "checkin/u1" or
// a bare "offerwall" ends in Unknown. Values are checked with the same readers that requests use,
// so bad ones throw BadRequest.
void StateSet(Sqlite& db, const std::string& key, const std::string& value,
              std::chrono::system_clock::time_point now) {
    auto parts = Split(key);
    const std::string& area = parts[0];
    int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    if ((area == "offerwall" || area == "challenge") && parts.size() == 2)
        return CatalogueSet(db, area == "offerwall", parts[1], value);
    if (area == "faq" && parts.size() == 2) {
        auto id = ParseWhole("the id", parts[1], 0, 1'000'000'000);
        if (value == "null" || value == "-") {
            db.Run("DELETE FROM faq WHERE id = ?1", {id});
            return;
        }
        // Unlike a catalogue entry, this replaces the whole row: the question is required each
        // time, and leaving out the answer stores an empty one.
        Json given = Json::parse(value, nullptr, false);
        if (given.is_discarded() || !given.is_object() || !given.contains("question") ||
            !given["question"].is_string() || (given.contains("answer") && !given["answer"].is_string()))
            throw BadRequest("a FAQ entry is {\"question\": TEXT, \"answer\": TEXT}");
        db.Run("INSERT INTO faq(id, question, answer) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(id) DO UPDATE SET question = ?2, answer = ?3",
               {id, given["question"].get<std::string>(), given.value("answer", std::string())});
        return;
    }
    if (area == "confirmed" && parts.size() == 2) {
        if (value != "true" && value != "false") throw BadRequest("confirmed is true or false");
        // Run gives the number of rows changed, so 0 means there is no registration. None is
        // created here, because it would lack a name and e-mail.
        if (!db.Run("UPDATE registrations SET confirmed = ?2 WHERE device_id = ?1",
                    {parts[1], int64_t(value == "true" ? 1 : 0)}))
            throw BadRequest("the device " + parts[1] + " is not registered");
        return;
    }
    if (parts.size() == 2)
        if (const char* sql = DeviceColumnSql(area, true)) {
            // Lets a test prepare a device before its first request; a row that exists keeps its
            // other columns.
            db.Run("INSERT OR IGNORE INTO devices(device_id, created_at) VALUES(?1, ?2)", {parts[1], nowMs});
            SqlValue v;
            // Sets the total directly, without an entry in the device's statement, which is what
            // ops::Book is for.
            if (area == "points")
                v = ParseWhole("points", value, 0, 1'000'000'000);
            else if (area == "last_level")
                v = ParseWhole("last_level", value, 0, 100'000);
            else if (area == "invite_code" && (value.empty() || value == "-"))
                v = std::monostate{};
            else
                v = value;
            // The values are bound in the order of the UPDATE: device as ?1, value as ?2. An
            // invite code of "" or "-" has become monostate by now, so the column holds no value
            // instead of an empty text.
            db.Run(sql, {parts[1], v});
            return;
        }
    // Fields are set one at a time, and some work only together. Day 3 with last "yesterday" makes
    // GetCheckIn offer day 4; without the date the series starts again at 1. Likewise, seen and
    // series count only if the watch date is today, since Today() clears them otherwise.
    if ((area == "checkin" || area == "watch") && parts.size() == 3) {
        const char* sql = PlayerColumnSql(area, parts[2], true);
        // Tested before the insert, so a mistyped field does not create a player.
        if (!sql) Unknown(key);
        auto [player, game] = PlayerAndGame(parts[1]);
        db.Run("INSERT OR IGNORE INTO reward_players(player_id, game_code, created_at) VALUES(?1, ?2, ?3)",
               {player, game, nowMs});
        const std::string& field = parts[2];
        // The limits 7, 5 and 2 repeat the length of kCheckInAwardCents, kVideosPerSeries and
        // kSeriesPerDay in the rewards code and must change with them. Dates use the São Paulo
        // day, as the reward operations do, so "today" matches call.today.
        SqlValue v;
        if (IsMoney(field))
            v = ParseCents(field, value);
        else if (field == "last" || field == "date")
            v = DateValue(value, ops::LocalDate(now));
        else if (field == "day")
            v = ParseWhole(field, value, 0, 7);
        else if (field == "seen")
            v = ParseWhole(field, value, 0, 5);
        else
            v = ParseWhole(field, value, 0, 2);
        db.Run(sql, {player, game, v});
        return;
    }
    Unknown(key);
}

} // namespace mirel::devserver
