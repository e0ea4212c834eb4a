#include "platform/Services.h"

#include "engine/Reset.h"

namespace platform {
namespace {
struct Holder {
    std::shared_ptr<ICloudDatabase> database;
    std::shared_ptr<IAuthService> auth;
};

Holder& State() {
    static Holder holder;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            holder = Holder{};
            registered = false;
        });
    }
    return holder;
}
} // namespace

std::shared_ptr<ICloudDatabase> Services::Database() {
    return State().database;
}
std::shared_ptr<IAuthService> Services::Auth() {
    return State().auth;
}
void Services::SetDatabase(std::shared_ptr<ICloudDatabase> database) {
    State().database = std::move(database);
}
void Services::SetAuth(std::shared_ptr<IAuthService> auth) {
    State().auth = std::move(auth);
}
void Services::Install(std::shared_ptr<ICloudDatabase> database, std::shared_ptr<IAuthService> auth) {
    State().database = std::move(database);
    State().auth = std::move(auth);
}
void Services::Clear() {
    State() = Holder{};
}

} // namespace platform
