// Answers of the sign-in's token protocol as the networked client reads them: never crashes, and
// an answer read names a user only with an id.
#include "platform/auth/HttpAuthTransport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::AuthReply reply;
    if (platform::HttpAuthTransport::ParseReply(text, reply) && reply.user && reply.user->userId.empty())
        std::abort();
    return 0;
}
