#include "src/rewards/MirelPointsText.h"

#include "engine/text/NumberFormat.h"
#include "src/database/Player.h"

namespace Kovalto {

void MirelPointsText::Update() {
    if (!text || !DataBase::Player::current) return;
    text->text = engine::ToString(static_cast<int32_t>(DataBase::Player::current->mirel_points), "00");
}

} // namespace Kovalto
