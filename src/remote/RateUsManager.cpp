#include "src/remote/RateUsManager.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "src/database/Player.h"
#include "src/localization/LocalizeTag.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/ui/WindowManager.h"

namespace Kovalto {
namespace {

bool Answered() {
    try {
        return Core::Extensions::PlayerPrefsExtensions::GetBool(RateUsManager::kAnswerKey, false);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("RateUsAnswer unreadable, taken as not answered: ") + e.what());
        return false;
    }
}

// The last "not now", or nothing when there was none or its text does not read as a date.
std::optional<engine::DateTime> DeclinedAt() {
    if (!engine::PlayerPrefs::HasKey(RateUsManager::kDateKey)) return std::nullopt;
    std::string text = engine::PlayerPrefs::GetString(RateUsManager::kDateKey);
    auto date = engine::DateTime::Parse(text, engine::Culture::Current());
    if (!date) engine::Log::Warning("RateUsDate unreadable, taken as absent: " + text);
    return date;
}

} // namespace

bool RateUsManager::IsDue() const {
    if (Answered()) return false;
    if (auto declined = DeclinedAt()) return (engine::DateTime::Now() - *declined).Days() >= kDaysBetween;
    // Nobody signed in has no level to have reached.
    return DataBase::Player::current && DataBase::Player::current->last_level >= levelToShow;
}

void RateUsManager::Awake() {
    if (IsDue()) Manager::WindowManager::SetWindow(Tag::LocalizeTag(kWindowTag), kWindowName, true, false);
}

} // namespace Kovalto
