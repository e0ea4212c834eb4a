#pragma once
// The embedded push-messaging service. The device's token is made once and kept in
// <device>/push/token, so it stays the same across restarts; Deliver() plays the part of the
// service's servers sending a data message to this device. A staged fault makes the next token
// request fail.
#include "platform/push/IPushMessaging.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class EmbeddedPushMessaging : public IPushMessaging,
                              public std::enable_shared_from_this<EmbeddedPushMessaging> {
public:
    explicit EmbeddedPushMessaging(std::string deviceDir);

    std::shared_ptr<TokenOperation> GetTokenAsync() override;
    engine::Event<const PushData&>& MessageReceived() override { return _received; }

    // Received on the next frame, as the service's message callback would be.
    void Deliver(PushData data);
    void FailNextTokenRequest(std::string error = "Simulated token failure.") { _tokenFault = std::move(error); }
    const std::vector<PushData>& delivered() const { return _delivered; }

private:
    std::string Token();

    std::string _dir;
    std::string _token;
    std::string _tokenFault;
    std::vector<PushData> _delivered;
    engine::Event<const PushData&> _received;
};

} // namespace platform
