#pragma once
// The push-messaging service: the device's registration token and the data messages it receives
// (string keys and string values). Answers and messages arrive on the main thread, on a later frame.
#include "engine/Event.h"
#include "engine/Task.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

using PushData = std::map<std::string, std::string>;

struct TokenOperation {
    engine::Task task = engine::MakeTask();
    std::string result; // the token, once the task ran to completion
};

class IPushMessaging {
public:
    virtual ~IPushMessaging() = default;
    virtual std::shared_ptr<TokenOperation> GetTokenAsync() = 0;
    // Raised once per data message received.
    virtual engine::Event<const PushData&>& MessageReceived() = 0;
};

} // namespace platform
