/*
 * Reads the settings from JSON: a missing key keeps its default, a value of the wrong type throws.
 */
#include "src/invites/InviteSettings.h"

namespace Kovalto::Invites {

InviteSettings InviteSettings::FromJson(const nlohmann::json& j) {
    InviteSettings s;
    s.productName = j.value("productName", s.productName);
    s.storeDetailsUrl = j.value("storeDetailsUrl", s.storeDetailsUrl);
    s.messengerUrl = j.value("messengerUrl", s.messengerUrl);
    s.siteUrl = j.value("siteUrl", s.siteUrl);
    return s;
}

} // namespace Kovalto::Invites
