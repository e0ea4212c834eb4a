// Backend requests are outside input: whatever arrives, the backend answers with a status and a JSON
// object carrying `success` (or a page of a list), and never stops. Inputs go in raw, and also as one argument of an
// otherwise well-formed request to each operation, so the rules behind the argument checks run too.
#include "devserver/Backend.h"
#include "engine/net/Uri.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::pair<const char*, const char*>>;

// Feeds the input to one long-lived backend as a raw target, as the query of a check-in request,
// and as one argument of a request built from a table of operations. The first byte picks the
// operation, the second picks the argument to replace, and the remaining bytes are the value.
// Every reply goes through the same check, which traps on a bad status or a malformed JSON body.
const std::vector<std::pair<const char*, Args>>& Operations() {
    static const Args player = {{"user_id", "p1"}, {"game_code", "mirel"}};
    static const Args pix = {{"device_id", "d1"}, {"name", "Ana"},       {"points_to_trade", "10"},
                             {"email", "a@b.co"}, {"key_type", "Email"}, {"key", "k"},
                             {"cep", "1"},        {"state", "SP"},       {"phone", "1"}};
    static const Args withdraw = {{"user_id", "p1"},     {"game_code", "mirel"}, {"value", "5.00"},
                                  {"key_type", "Email"}, {"key", "k"},           {"name", "Ana"},
                                  {"email", "a@b.co"},   {"phone", "1"}};
    // The table is built on the first call and then kept, so callers may hold references into it.
    // The shared argument lists are copied in.
    static const std::vector<std::pair<const char*, Args>> ops = {
        {"/api/user/register",
         {{"device_id", "d1"},
          {"name", "Ana"},
          {"email", "a@b.co"},
          {"cep", "1"},
          {"bith_date", "1"},
          {"gender", "F"}}},
        {"/api/user/confirm-email", {{"device_id", "d1"}}},
        {"/api/user/confirm", {{"token", "abc"}}},
        {"/api/user/synchronize",
         {{"device_id", "d1"},
          {"last_level", "3"},
          {"points", "500"},
          {"invite_code", ""},
          {"latest_day_reward", ""}}},
        {"/api/points/gain", {{"device_id", "d1"}, {"type_event", "k"}, {"points", "5"}}},
        {"/api/points/transfer", {{"device_id", "d1"}, {"last_level", "1"}, {"points", "1"}}},
        {"/api/points/extract", {{"device_id", "d1"}}},
        {"/api/invite/code", {{"device_id", "d1"}}},
        {"/api/invite/indication",
         {{"device_id", "d2"}, {"indicated_by_code", "ABCDEF"}, {"invite_code", ""}}},
        {"/api/invite/indications", {{"device_id", "d1"}}},
        {"/api/invite/status", {{"device_id", "d1"}}},
        {"/api/cashout/pix/points", pix},
        {"/api/cashout/pix/indication",
         {{"device_id", "d1"},
          {"name", "Ana"},
          {"money_to_trade", "5.00"},
          {"email", "a@b.co"},
          {"key_type", "Email"},
          {"key", "k"},
          {"cep", "1"},
          {"state", "SP"},
          {"phone", "1"}}},
        {"/api/products/status", {{"device_id", "d1"}, {"product_id", "3"}}},
        {"/api/offerwall/answer", {{"device_id", "d1"}, {"campaign_id", "1"}, {"points", "50"}}},
        {"/api/offerwall/postback", {{"device_id", "d1"}, {"campaign_id", "2"}}},
        {"/api/challenge/daily", {{"device_id", "d1"}}},
        {"/api/challenge/daily/answer",
         {{"device_id", "d1"}, {"reference_id", "1"}, {"action_points", "1"}, {"answered", "1"}}},
        {"/api/rewards/user", player},
        {"/api/checkin", player},
        {"/api/checkin/set",
         {{"user_id", "p1"}, {"game_code", "mirel"}, {"check_in_days", "0"}, {"current_day", "1"}}},
        {"/api/checkin/withdraw", withdraw},
        {"/api/watch/seen", player},
        {"/api/watch/rescue", player},
        {"/api/watch/withdraw", withdraw},
        {"/api/user/country", {{"device_id", "d1"}, {"country", "BR"}}},
        {"/api/faq", {}},
        {"/api/leads",
         {{"email", "a@b.co"}, {"name", "Ana"}, {"gender", "F"}, {"birth_date", "x"}, {"phone", "1"}}},
    };
    return ops;
}

void Check(mirel::devserver::Backend& backend, const std::string& target) {
    auto reply = backend.Handle(target, "http://127.0.0.1:1");
    // A held reply counts as a failure too, because each request here must be answered at once.
    if (reply.hold || reply.status < 200 || reply.status >= 600) __builtin_trap();
    if (!reply.contentType.starts_with("application/json")) return;
    // With exceptions off, broken JSON comes back as a discarded value. That is not an object, so
    // the next line traps on it as well.
    auto body = nlohmann::json::parse(reply.body, nullptr, false);
    if (!body.is_object()) __builtin_trap();
    // The FAQ answers with a page of the maker's paginated lists, which has no `success`.
    bool page = body.contains("data") && body["data"].is_array() && body.contains("total");
    if (!page && (!body.contains("success") || !body["success"].is_boolean())) __builtin_trap();
    // The page exemption ends here. On an error status a missing `success` reads as null, which
    // differs from false, so an error shaped like a page still traps.
    if (reply.status >= 400 && (body["success"] != false || !body.contains("error"))) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process, so whatever state the backend keeps carries over from one input to
    // the next.
    static mirel::devserver::Backend backend;
    std::string input(reinterpret_cast<const char*>(data), size);
    Check(backend, input);
    Check(backend, "/api/checkin?" + input);
    // Two selector bytes are needed below. With exactly two, the value is empty, while a shorter
    // input would make substr(2) throw.
    if (size < 2) return 0;
    // The remainder keeps the index inside the table: with its 28 operations, a first byte of 30
    // selects index 2, /api/user/confirm.
    auto& [path, args] = Operations()[data[0] % Operations().size()];
    // The added one also keeps the divisor from being zero. /api/faq has no arguments, so it gets
    // the extra one each time, while /api/user/confirm has its token replaced on an even byte and
    // gains an argument on an odd one.
    size_t fuzzed = data[1] % (args.size() + 1); // args.size(): an extra argument
    std::string value = input.substr(2);
    // The escaped pass delivers the value whole as one argument. The raw pass lets characters such
    // as & and = reach the query parser unescaped, so a value of x&y gives token=x&y in the
    // target.
    for (bool escaped : {true, false}) {
        std::string target = path;
        for (size_t i = 0; i <= args.size(); ++i) {
            // The loop runs one step past the list for the extra argument and stops here when a
            // listed one was chosen. After this line, i equals args.size() only when fuzzed does
            // too, so args[i] is not read past its end.
            if (i == args.size() && fuzzed != i) break;
            // The extra argument uses the value as its name as well as its text, and the name is
            // escaped in both passes.
            std::string name = i < args.size() ? args[i].first : value;
            std::string text = i == fuzzed ? value : args[i].second;
            target += (i ? "&" : "?") + engine::Uri::EscapeDataString(name) + "=" +
                      (escaped ? engine::Uri::EscapeDataString(text) : text);
        }
        Check(backend, target);
    }
    return 0;
}
