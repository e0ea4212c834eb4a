#pragma once
// Builds the player's long invite link and asks the deep-link service for its short form.
#include "engine/Task.h"

#include <memory>
#include <optional>
#include <string>

namespace Kovalto::DataBase {
class Player;
}

namespace Kovalto::Invites {

// Ends RanToCompletion always; `link` is empty when no short link could be had.
struct LinkTask {
    engine::Task task = engine::MakeTask();
    std::optional<std::string> link;
};

class CloudLinkManager {
public:
    std::string InviteLinkGenerator(const DataBase::Player& player) const;
    std::shared_ptr<LinkTask> GenerateShortLinkAsync(const std::string& uri) const;
};

class LinkManager {
public:
    static std::string InviteLinkGenerator(const DataBase::Player& player);
    static std::shared_ptr<LinkTask> GenerateShortLinkAsync(const std::string& uri);
    static CloudLinkManager& shortLinkGenerator();
    static CloudLinkManager& inviteLinkGenerator();
};

} // namespace Kovalto::Invites
