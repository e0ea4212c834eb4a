#pragma once
// A short blocking TCP exchange for line services (the daytime clock): connect, read until the
// peer closes, all bounded by one deadline in real time.
#include <string>

namespace engine {

enum class TcpOutcome { Ok, ConnectFailed, ReadFailed };

struct TcpReply {
    TcpOutcome outcome = TcpOutcome::ConnectFailed;
    std::string text;
    std::string error;
};

class TcpClient {
public:
    // Reads at most `maxBytes`; the whole exchange ends within `timeoutSeconds`.
    static TcpReply ReadAll(const std::string& host, int port, double timeoutSeconds, size_t maxBytes = 4096);
};

} // namespace engine
