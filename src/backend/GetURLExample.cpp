/*
 * Only formats and logs the URL on start; no request is sent.
 */
#include "src/backend/GetURLExample.h"

#include "engine/Log.h"

namespace Kovalto::Networking {

void GetURLExample::Start() { engine::Log::Info(url.GetURLFormat("sample0", "sample1", "sample2", "sample3", "sample4")); }

} // namespace Kovalto::Networking
