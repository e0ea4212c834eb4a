/*
 * Polls the player's points each frame and rewrites the label only when the number or the label
 * object differs from the last write.
 */
#include "src/rewards/MirelPointsText.h"

#include "engine/text/NumberFormat.h"
#include "src/database/Player.h"

namespace Kovalto {

void MirelPointsText::Update() {
    if (!text || !DataBase::Player::current) return;
    const int points = DataBase::Player::current->mirel_points;
    if (_shown == points && _shownOn == text.get()) return;
    _shown = points;
    _shownOn = text.get();
    text->text = engine::ToString(static_cast<int32_t>(points), "00");
}

} // namespace Kovalto
