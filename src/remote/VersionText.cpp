/*
 * Writes the label once at Start, padding the pack version: 5 gives "05" and 123 stays "123".
 */
#include "src/remote/VersionText.h"

#include "engine/text/Format.h"
#include "src/remote/VersionLevel.h"
#include "src/storage/PlayerSettingsExtensions.h"

namespace Kovalto {

std::string VersionText::Label() {
    return Version::gameVersion() + "/" +
           engine::Format("{0:00}", VersionLevel::levelsPackVersionCode()).text;
}

void VersionText::Start() {
    if (text) text->text = Label();
}

} // namespace Kovalto
