// The remote-configuration service's file may be edited by hand or damaged: any content fetches as
// values or fails as an error, and any value converts to every type without a crash.
#include "engine/MainThread.h"
#include "platform/remoteconfig/EmbeddedRemoteConfig.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Fetch(const std::string& folder, const std::string& text) {
    // A new file each time: truncating one in place makes the file system flush it first.
    std::filesystem::remove(folder + "/remote.json");
    std::ofstream(folder + "/remote.json", std::ios::binary) << text;
    auto rc = std::make_shared<platform::EmbeddedRemoteConfig>(folder, [] { return int64_t{0}; });
    rc->FetchAsync(0, nullptr);
    auto info = rc->Info();
    bool ok = info.lastFetchStatus == platform::LastFetchStatus::Success ||
              (info.lastFetchStatus == platform::LastFetchStatus::Failure &&
               info.lastFetchFailureReason != platform::FetchFailureReason::Invalid) ||
              info.lastFetchStatus == platform::LastFetchStatus::Pending;
    if (!ok) std::abort();
    rc->ActivateAsync(nullptr);
    for (const char* key : {"GameCode", "CheckInVisibility", "", "values"}) {
        auto v = rc->GetValue(key);
        (void)v.LongValue();
        (void)v.DoubleValue();
        (void)v.StringValue();
        (void)v.BooleanValue();
    }
    engine::MainThread::Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("mirel-remote-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    std::string body(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {body, "{\"values\":{\"GameCode\":" + body + ",\"CheckInVisibility\":" + body + "}}",
                                    "{\"values\":" + body + "}"})
        Fetch(folder, text);
    // A staged fault rewrites the file (synced to disk), so only some inputs carry one.
    if (size % 16 == 0) Fetch(folder, "{\"nextFetch\":" + body + "}");
    return 0;
}
