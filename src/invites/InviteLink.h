#pragma once
// The invite path and query key of deep links, and what a link may carry as a code.
#include "src/invites/IDynamicLinkEventReceived.h"

#include <optional>
#include <string>

namespace Kovalto::Invites {

inline constexpr const char* kInvitePath = "/invite-friends";
inline constexpr const char* kInviteCodeKey = "invite_code";

// The invite code of a link's parameters, only when it is exactly 10 digits.
std::optional<std::string> InviteCodeOf(const LinkParams& params);
// What the router would hand the invite receiver for this deep link: its code, when the link's
// path is the invite path and its code is exactly 10 digits.
std::optional<std::string> InviteCodeOfLink(const std::string& link);

} // namespace Kovalto::Invites
