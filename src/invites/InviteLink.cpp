/*
 * Reads the invite code out of a link in two stages: the path must equal the invite path, then the
 * parameters must hold a valid code. Failing either gives nullopt.
 */
#include "src/invites/InviteLink.h"

#include "src/core/UriExtensions.h"
#include "src/database/GainKey.h"

namespace Kovalto::Invites {

std::optional<std::string> InviteCodeOf(const LinkParams& params) {
    auto it = params.find(kInviteCodeKey);
    if (it == params.end() || !DataBase::IsValidInviteCode(it->second)) return std::nullopt;
    return it->second;
}

std::optional<std::string> InviteCodeOfLink(const std::string& link) {
    if (Networking::UriExtensions::AbsolutePath(link) != kInvitePath) return std::nullopt;
    return InviteCodeOf(Networking::UriExtensions::GetParms(link));
}

} // namespace Kovalto::Invites
