// Opening a downloaded pack: any bytes either open as a bundle or are refused with a reason, never
// crash; what opens lists its assets, each of which reads back, and validation agrees with opening.
#include "engine/AssetBundle.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    bool valid = engine::AssetBundle::Validate(text, &why);
    auto bundle = engine::AssetBundle::LoadFromMemory(text, &why);
    if (valid != (bundle != nullptr)) std::abort();
    if (!bundle) {
        if (why.empty()) std::abort();
        return 0;
    }
    for (auto& name : bundle->GetAllAssetNames())
        if (!bundle->Contains(name) || !bundle->LoadAsset(name)) std::abort();
    bundle->Unload(true);
    if (bundle->LoadAsset("Level_1") || engine::AssetBundle::LoadedCount() != 0) std::abort();
    return 0;
}
