#pragma once
// The cloud file storage service: a storage address ("gs://bucket/path/to/file") resolved to an
// address the file can be downloaded from. The answer comes on a later frame; the task ends
// faulted (with the reason) or cancelled when there is no address.
#include "engine/Task.h"

#include <memory>
#include <string>

namespace platform {

struct DownloadUrlRequest {
    engine::Task task = engine::MakeTask();
    std::string downloadUrl; // set when the task ran to completion
};

class ICloudStorage {
public:
    virtual ~ICloudStorage() = default;
    virtual std::shared_ptr<DownloadUrlRequest> GetDownloadUrlAsync(const std::string& storageUrl) = 0;
};

} // namespace platform
