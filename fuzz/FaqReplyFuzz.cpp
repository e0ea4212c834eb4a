// The FAQ reply is outside input: any bytes parse to a page or to an error value, and building the
// list from a page never reaches past the questions it carries.
#include "src/backend/ServerRequests.h"
#include "src/screens/FAQRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Kovalto::Networking;
using Kovalto::Screens::DataFAQ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {body, "{\"total\":3,\"data\":" + body + "}",
                                    "{\"total\":" + body + ",\"data\":[{\"faq_answer\":" + body + "}]}"}) {
        auto r = ServerRequests::ParseReply<DataFAQ>(RequestStatus::Success, text, "");
        if (r.isSuccess != r.result.has_value()) std::abort();
        if (!r.result) continue;
        size_t count = std::min(static_cast<size_t>(std::max(r.result->total, 0)), r.result->data.size());
        for (size_t i = 0; i < count; ++i) {
            const auto& q = r.result->data[i];
            std::string answer = q.faq_answer.empty() ? std::string() : q.faq_answer.front().description;
            if (answer.size() > text.size()) std::abort();
        }
    }
    return 0;
}
