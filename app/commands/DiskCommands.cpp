// The device's disk: make every write of the embedded services fail as on a full disk, or give
// the space back.
#include "app/Client.h"
#include "platform/DiskSpace.h"

#include <cerrno>

namespace mirel::app {
namespace {

void AddDiskCommands(Client& client) {
    client.console().Add("disk", "disk full|ok", "fill the device's disk (the services' writes fail) or free it",
                         [&client](const std::vector<std::string>& a, auto&) {
                             if (a.size() != 1 || (a[0] != "full" && a[0] != "ok"))
                                 return CommandResult{false, "disk wants full or ok"};
                             platform::DiskSpace::InjectWriteError(a[0] == "full" ? ENOSPC : 0);
                             client.Settle();
                             return CommandResult{true, a[0] == "full" ? "disk full" : "disk space back"};
                         });
}

const bool registered = Client::RegisterCommands(AddDiskCommands);

} // namespace
} // namespace mirel::app
