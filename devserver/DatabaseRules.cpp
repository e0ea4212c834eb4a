#include "devserver/DatabaseRules.h"

#include "platform/clouddb/DbTree.h"

#include <vector>

namespace mirel::devserver {
using nlohmann::json;
using platform::DbPath;

namespace {

enum class Check {
    None,
    OwnUid,        // the value written is the user's id, and the node is free or already the user's
    IncrementOnly, // only an increment placeholder
};

struct Rule {
    std::vector<std::string> pattern; // "$uid": the user's id; "*": any key
    bool write;
    Check check = Check::None;
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {{"players", "$uid"}, true},
        {{"clients", "$uid"}, true},
        {{"extract_points", "$uid"}, true},
        {{"user_daily_challenge", "$uid"}, true},
        {{"user_offerwall", "$uid"}, true},
        {{"pix_by_indication", "$uid"}, true},
        {{"pix_for_trade_points", "$uid"}, true},
        {{"report_daily_points", "*", "*", "$uid"}, true},
        {{"user_invited_by_code", "*", "users_invited", "$uid"}, true},
        {{"user_invited_by_code", "*", "invites_count"}, true, Check::IncrementOnly},
        {{"players_invite_code", "*"}, true, Check::OwnUid},
        // Looked up by anyone signed in: an invitation code's owner and its invitations, the day reports.
        {{"players_invite_code", "*"}, false},
        {{"user_invited_by_code", "*"}, false},
        {{"report_daily_points"}, false},
    };
    return rules;
}

// The rule's pattern covers the path: the path is at or below it.
bool Covers(const Rule& rule, const DbPath& path, const std::string& uid) {
    const auto& segs = path.Segments();
    if (segs.size() < rule.pattern.size()) return false;
    for (std::size_t i = 0; i < rule.pattern.size(); ++i) {
        const std::string& p = rule.pattern[i];
        if (p == "*") continue;
        if (p == "$uid" ? segs[i] != uid : segs[i] != p) return false;
    }
    return true;
}

} // namespace

bool DbAllowed(const std::string& uid, const DbPath& path, DbAccess access, const json& value,
               const std::function<json(const DbPath&)>& stored) {
    if (uid.empty()) return false;
    for (const Rule& rule : Rules()) {
        if (access == DbAccess::Write && !rule.write) continue;
        if (!Covers(rule, path, uid)) continue;
        if (access == DbAccess::Read) return true;
        switch (rule.check) {
        case Check::None:
            return true;
        case Check::IncrementOnly:
            if (path.Depth() == rule.pattern.size() && platform::DbTree::IsServerValue(value) &&
                value[".sv"].is_object())
                return true;
            continue;
        case Check::OwnUid: {
            if (path.Depth() != rule.pattern.size() || value != json(uid)) continue;
            json now = stored ? stored(path) : json();
            if (now.is_null() || now == json(uid)) return true;
            continue;
        }
        }
    }
    return false;
}

} // namespace mirel::devserver
