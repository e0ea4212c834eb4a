// Backend replies are outside input: any bytes parse to a record or to an error value, never a crash.
#include "src/backend/BackendRecords.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/UserForm.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Kovalto::Networking;

namespace {

// Each body is handed over with a Success status and an empty error text, so any failure reported
// here has to come from reading the body.
template <class T>
void Parse(const std::string& body) {
    auto r = ServerRequests::ParseReply<T>(RequestStatus::Success, body, "");
    // The flag and the optional record must agree in both directions: success without a record
    // stops the run, and so does a record beside a failure.
    if (r.isSuccess != r.result.has_value()) std::abort();
    // A reply without a record must carry an error text. Bodies with the letters "null" anywhere
    // are exempt, and as this is a plain substring search, a string such as "nullable" exempts its
    // body too.
    if (!r.result && body.find("null") == std::string::npos && r.error.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes are spliced in unescaped, so the input 1 yields {"status":1}, while an input with
    // its own commas or braces can add members or break the wrapper.
    std::string body(reinterpret_cast<const char*>(data), size);
    // Random bytes rarely form JSON; also try them wrapped as a member of each record.
    for (const std::string& text : {body, "{\"success\":true,\"data\":" + body + "}", "{\"status\":" + body + "}",
                                    "{\"keyType\":" + body + ",\"created_at\":" + body + "}",
                                    "{\"awards\":[" + body + "],\"campaigns\":[{\"id\":" + body + "}]}"}) {
        Parse<BaseRequest>(text);
        Parse<ConfirmEmail>(text);
        Parse<OfferWall>(text);
        Parse<ExtractPoints>(text);
        Parse<ChallengeData>(text);
        Parse<DailyChallenges>(text);
        Parse<ResultGenerateInviteCode>(text);
        Parse<MemberGetMemberStatus>(text);
        Parse<StatusInserCode>(text);
        Parse<ResultTradePoints>(text);
        Parse<StatusProduct>(text);
        Parse<ResultVerifyUserPoints>(text);
        Parse<ResultPointsGain>(text);
        Parse<BalanceWatchAndEarn>(text);
        Parse<WatchAndEarn>(text);
        Parse<SetWatchAndEarnSeen>(text);
        Parse<RescueWatchAndEarn>(text);
        Parse<WithdrawWatchAndEarn>(text);
        Parse<WithdrawCheckIn>(text);
        Parse<UserForm>(text);
        Parse<PayPalUser>(text);
        Parse<PixUser>(text);
        Parse<CreateCheckInOrWatchAndEarnUser>(text);
        Parse<BalanceCheckIn>(text);
        Parse<CheckIn>(text);
        Parse<SetCheckIn>(text);
        Parse<ServerRequests::Dictionary>(text);
    }
    return 0;
}
