/*
 * Polls the stored lives, so the text needs no change event.
 */
#include "game/LivesText.h"

#include "game/Lives.h"

#include <string>

namespace Match3 {

void LivesText::LateUpdate() {
    if (text) text->text = std::to_string(Lives::Get());
}

} // namespace Match3
