// The cloud file storage and the backend's files route behind it (the level pack's download).
#include "app/Client.h"
#include "devserver/FileStore.h"
#include "platform/EmbeddedServices.h"

namespace mirel::app {
namespace {

// Both commands only arm a fault for the next request and return at once. Nothing on screen has
// changed by then, so the client is not settled.
void AddFilesCommands(Client& client) {
    auto& console = client.console();
    console.Add("files", "files fail PATH STATUS",
                "the backend's next answer for the file PATH (e.g. /mirel-levels/levels/LevelPack.json) "
                "is the HTTP status STATUS",
                [&client](const std::vector<std::string>& a, auto&) {
                    auto* files = client.files();
                    if (!files) return CommandResult{false, "the backend does not run in this process"};
                    if (a.size() != 3 || a[0] != "fail")
                        return CommandResult{false, "usage: files fail PATH STATUS"};
                    // The form of the path is checked before the fault is armed, so a mistyped
                    // path fails here instead of waiting for a request.
                    if (!devserver::FileStore::SafePath(a[1]))
                        return CommandResult{false, "files wants a path such as /bucket/folder/file.json"};
                    int status = 0;
                    try {
                        // Receives how many characters std::stoi read. For "404x" it is 3 while
                        // the word has 4, so the word is refused.
                        size_t used = 0;
                        status = std::stoi(a[2], &used);
                        // Throwing inside the try sends trailing text and numbers outside the
                        // range, such as 399 or 600, to the same answer as the exceptions of
                        // std::stoi.
                        if (used != a[2].size() || status < 400 || status > 599)
                            throw std::invalid_argument(a[2]);
                    } catch (...) {
                        return CommandResult{false, "files fail wants an error status from 400 to 599"};
                    }
                    files->FailNext(a[1], status);
                    return CommandResult{true, "the next GET of " + a[1] + " answers " + a[2]};
                });
    console.Add("storage", "storage fail error|cancel",
                "the cloud file storage's next address request fails or is cancelled",
                [&client](const std::vector<std::string>& a, auto&) {
                    auto* services = client.services();
                    if (!services) return CommandResult{false, "the embedded services are not running"};
                    // Only "error" and "cancel" pass, so the two choices below can treat whatever
                    // is not "error" as a cancel.
                    if (a.size() != 2 || a[0] != "fail" || (a[1] != "error" && a[1] != "cancel"))
                        return CommandResult{false, "usage: storage fail error|cancel"};
                    services->cloudStorage()->FailNext(a[1] == "error" ? platform::StorageFault::Error
                                                                       : platform::StorageFault::Cancel);
                    return CommandResult{true, "the next address request will " +
                                                   std::string(a[1] == "error" ? "fail" : "be cancelled")};
                });
}

// Registration is a side effect of initialising this constant, so the file must be linked in for
// the two commands to exist.
const bool registered = Client::RegisterCommands(AddFilesCommands);

} // namespace
} // namespace mirel::app
