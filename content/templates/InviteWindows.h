#pragma once
namespace Kovalto::Content {
// The invitation modal of tag "API" ("InviteFriendsModal"), reached from the home screen's invite
// button and opened by an accepted invite link. Its pages: 0 menu, 1 share, 2 indications, 3 how
// it works, 4 rules, 5 code entry, 6 code accepted.
void RegisterInviteWindows();
} // namespace Kovalto::Content
