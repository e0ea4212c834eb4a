/*
 * Turns storage addresses into download addresses under the files route and answers each request
 * through the main-thread queue. The address and any staged fault are settled during the call; the
 * posted step only reports them.
 */
#include "platform/files/EmbeddedCloudStorage.h"

#include "engine/MainThread.h"

namespace platform {
namespace {

bool SafePart(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

} // namespace

std::string EmbeddedCloudStorage::Resolve(const std::string& filesUrl, const std::string& storageUrl) {
    std::string_view rest(storageUrl);
    if (filesUrl.empty() || !rest.starts_with(kScheme)) return "";
    rest.remove_prefix(std::string_view(kScheme).size());
    std::string path;
    while (true) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (!SafePart(part)) return "";
        path += "/";
        path += part;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // A bucket alone names no file.
    if (path.find('/', 1) == std::string::npos) return "";
    return filesUrl + path;
}

std::shared_ptr<DownloadUrlRequest> EmbeddedCloudStorage::GetDownloadUrlAsync(const std::string& storageUrl) {
    ++_requests;
    auto request = std::make_shared<DownloadUrlRequest>();
    StorageFault fault = _fault;
    // Cleared during the call, so the fault is spent on this request even if its address is
    // invalid too.
    _fault = StorageFault::None;
    std::string url = Resolve(_filesUrl, storageUrl);
    // Captures copies and not this object, so a later SetFilesUrl or FailNext cannot change an
    // answer already queued.
    engine::MainThread::Post([request, fault, url, storageUrl] {
        if (fault == StorageFault::Cancel) {
            request->task->SetCanceled();
        } else if (fault == StorageFault::Error) {
            request->task->SetException("Storage is unavailable.");
        } else if (url.empty()) {
            request->task->SetException("Object does not exist at location: " + storageUrl);
        } else {
            request->downloadUrl = url;
            request->task->SetResult();
        }
    });
    return request;
}

} // namespace platform
