#pragma once
// The embedded cloud file storage: "gs://BUCKET/PATH" resolves to FILES/BUCKET/PATH, where FILES
// is the files route of the embedded backend (set once the backend has its address). Addresses of
// another scheme, or with empty, "." or ".." parts, are refused. Tests stage the next answer as a
// failure or a cancel.
#include "platform/files/ICloudStorage.h"

namespace platform {

enum class StorageFault { None, Error, Cancel };

class EmbeddedCloudStorage : public ICloudStorage {
public:
    static constexpr const char* kScheme = "gs://";

    std::shared_ptr<DownloadUrlRequest> GetDownloadUrlAsync(const std::string& storageUrl) override;

    // The files route, e.g. "http://127.0.0.1:8787/files"; until set every address fails.
    void SetFilesUrl(std::string url) { _filesUrl = std::move(url); }
    const std::string& filesUrl() const { return _filesUrl; }
    // The next request ends this way (once).
    void FailNext(StorageFault fault) { _fault = fault; }
    int requests() const { return _requests; }

    // FILES/BUCKET/PATH for a valid address, "" otherwise.
    static std::string Resolve(const std::string& filesUrl, const std::string& storageUrl);

private:
    std::string _filesUrl;
    StorageFault _fault = StorageFault::None;
    int _requests = 0;
};

} // namespace platform
