/*
 * Builds long invite links from the settings and the player, and shortens them through the
 * platform's deep-link service. The static LinkManager forwards both requests to one shared
 * CloudLinkManager, which has no fields and so no state to reset. Shortening reports its outcome
 * by an empty or filled link on a task that completes in either case.
 */
#include "src/invites/CloudLinkManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/text/Format.h"
#include "platform/Services.h"
#include "src/core/GameSettings.h"
#include "src/database/Player.h"
#include "src/invites/InviteLink.h"
#include "src/invites/InviteSettings.h"

namespace Kovalto::Invites {

// Uses the same kInvitePath and kInviteCodeKey that BaseEventInviteCodeReceived matches on, so
// changing either affects both ends.
std::string CloudLinkManager::InviteLinkGenerator(const DataBase::Player& player) const {
    // The ampersands stay as they are: the referrer ends at the player id and the other pairs
    // are the link's own parameters, as the deep-link domain reads them.
    const std::string web =
        InviteSettings::Instance().siteUrl + kInvitePath + "?" + kInviteCodeKey + "=" + player.invited_code;
    // With player id 42 the referrer reads utm_source=mgm-42. The web link goes last, as the value
    // of link; a failed format gives an empty string.
    return engine::Format("{0}/?apn={1}&referrer=utm_source=mgm-{2}&utm_medium=cpc&anid=admob&link={3}",
                          GameSettings::Instance().UrlPrefix, engine::Application::identifier, player.id, web)
        .value_or("");
}

std::shared_ptr<LinkTask> CloudLinkManager::GenerateShortLinkAsync(const std::string& uri) const {
    auto out = std::make_shared<LinkTask>();
    auto service = platform::Services::DeepLinks();
    if (!service) {
        engine::Log::Error("GetShortLinkAsync encountered an error: no deep-link service");
        // Completed before it is returned, so a caller waiting on the task does not hang.
        out->task->SetResult();
        return out;
    }
    auto op = service->GetShortLinkAsync(uri, platform::ShortLinkPathLength::Short);
    op->task->ContinueWith([out, op] {
        if (op->task->IsCanceled()) {
            engine::Log::Error("GetShortLinkAsync was canceled.");
        } else if (op->task->IsFaulted()) {
            engine::Log::Error("GetShortLinkAsync encountered an error: " + op->task->error());
        } else {
            engine::Log::Info(
                engine::Format("Generated short link {0}", op->shortLink).value_or(op->shortLink));
            if (!op->warnings.empty()) engine::Log::Warning(op->warnings.front());
            out->link = op->shortLink;
        }
        // Completed last, after link is set, so whoever waits on the task sees the final link.
        // Failure and cancellation end here too, with link left empty.
        out->task->SetResult();
    });
    return out;
}

CloudLinkManager& LinkManager::shortLinkGenerator() {
    static CloudLinkManager manager;
    return manager;
}

CloudLinkManager& LinkManager::inviteLinkGenerator() {
    return shortLinkGenerator(); // one manager serves both
}

std::string LinkManager::InviteLinkGenerator(const DataBase::Player& player) {
    return inviteLinkGenerator().InviteLinkGenerator(player);
}

std::shared_ptr<LinkTask> LinkManager::GenerateShortLinkAsync(const std::string& uri) {
    return shortLinkGenerator().GenerateShortLinkAsync(uri);
}

} // namespace Kovalto::Invites
