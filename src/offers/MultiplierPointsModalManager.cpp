/*
 * Puts the announcement's three texts on its window, skipping a text whose reference is not set.
 */
#include "src/offers/MultiplierPointsModalManager.h"

namespace Kovalto {

void MultiplierPointsModalManager::SetText(const std::string& headerText, const std::string& descriptionText,
                                           const std::string& timeText) {
    if (header) header->text = headerText;
    if (description) description->text = descriptionText;
    if (timeDuration) timeDuration->text = timeText;
}

} // namespace Kovalto
