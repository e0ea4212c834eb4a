// The sign-in service's outbox: the verification and password-reset mails it sent, and following
// their links as a player clicking them would.
#include "app/Client.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/DurableFile.h"
#include "platform/EmbeddedServices.h"
#include "platform/auth/IAuthService.h"
#include "platform/clouddb/ICloudDatabase.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace mirel::app {
namespace {

// Looks through the lines up to the first empty one, where the headers end, so a "To: " in the
// body is not taken for a header. The name must stand at the start of the line and match in case.
// For "To: ana" with the name "To", the value starts at 2 + 2 = 4. An absent header gives an empty
// string.
std::string Header(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && !line.empty())
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    return "";
}

// Needs the embedded services: the pointer is used without a test, which the command handler makes
// before the call.
CommandResult List(Client& client) {
    auto mails = client.services()->OutboxMails();
    if (mails.empty()) return CommandResult{true, "the outbox is empty"};
    std::string out;
    for (size_t i = 0; i < mails.size(); ++i) {
        std::string text;
        platform::DurableFile::Read(mails[i], text, nullptr);
        std::string link = platform::EmbeddedServices::LinkInMail(mails[i]);
        // The kind is read from the mode in the link. A mail without a link has an empty text here
        // and is listed as "other".
        std::string kind = link.find("mode=resetPassword") != std::string::npos ? "reset"
                           : link.find("mode=verifyEmail") != std::string::npos ? "verify"
                                                                                : "other";
        // Mails are numbered from 1, and Open() takes the same numbers and subtracts one.
        out += std::to_string(i + 1) + "  " + kind + "  " + Header(text, "To") + "  " + Header(text, "Subject") + "\n";
    }
    // Removes the last line break. The string cannot be empty, because an empty outbox has
    // returned above.
    out.pop_back();
    return CommandResult{true, out};
}

// Expects the services to be running and at least two words in the list, as the handler has
// checked.
CommandResult Open(Client& client, const std::vector<std::string>& a) {
    // The outbox is read anew, so the number counts in the outbox as it is now, not as it was at
    // the last listing.
    auto mails = client.services()->OutboxMails();
    size_t n = 0;
    try {
        size_t used = 0;
        n = std::stoul(a[1], &used);
        // Extra characters turn the number into 0, which the range test refuses: in "2x" only 1 of
        // 2 characters is read.
        if (used != a[1].size()) n = 0;
    } catch (...) {
        n = 0;
    }
    // This also catches "-1", which std::stoul turns into a very large unsigned number instead of
    // throwing.
    if (n < 1 || n > mails.size())
        return CommandResult{false, "mail open wants a mail number from 1 to " + std::to_string(mails.size()) +
                                        " (see mail list)"};
    std::string link = platform::EmbeddedServices::LinkInMail(mails[n - 1]);
    if (link.empty()) return CommandResult{false, "mail " + a[1] + " holds no link of the sign-in service"};
    bool reset = link.find("mode=resetPassword") != std::string::npos;
    std::string newPassword = a.size() > 2 ? a[2] : "";
    // Checked before the link is opened, so a forgotten password does not send a request with an
    // empty one.
    if (reset && newPassword.empty())
        return CommandResult{false, "a reset link wants the new password: mail open " + a[1] + " PASSWORD"};
    auto auth = client.services()->auth();
    // Shared with the callback, which may run after this function has returned: at once in real
    // time, or when the wait below gives up.
    auto answer = std::make_shared<std::optional<platform::AuthResult>>();
    auth->OpenMailLink(link, newPassword, [answer, reset](const platform::AuthResult& r) {
        *answer = r;
        if (r.isSuccess)
            engine::Log::Info(reset ? "The mail's link set a new password." : "The mail's link confirmed the e-mail.");
        else
            engine::Log::Warning("The mail's link was refused: " + r.error);
    });
    // Only a virtual client is driven from here until the answer comes. Otherwise the command
    // returns now and the callback writes the outcome to the log.
    if (!client.isVirtual()) return CommandResult{true, "link opened; the answer comes in the log"};
    engine::Engine::RunUntil([answer] { return answer->has_value(); }, 10);
    client.Settle();
    // Looked at after settling, so an answer that arrives during Settle() still counts.
    if (!answer->has_value()) return CommandResult{false, "the sign-in service did not answer"};
    if (!(*answer)->isSuccess) return CommandResult{false, "the link was refused: " + (*answer)->error};
    return CommandResult{true, reset ? "new password set" : "e-mail confirmed"};
}

// Another phone signs in to an account as the app there would: the e-mail sign-in, then its claim of
// the client record's device_id (which signs the account out everywhere else).
CommandResult OtherPhone(Client& client, const std::vector<std::string>& a) {
    const std::string phoneId = "second-phone";
    // The second phone gets its own folder next to the client's: a data folder named data gives
    // data-second-phone.
    auto phone = client.services()->AddDevice(client.options().dataDir + "-" + phoneId);
    if (!phone.auth || !phone.database) return CommandResult{false, "the second phone could not be set up"};
    // Shared by the two nested callbacks and the wait. An empty error means success, but only once
    // done is true.
    struct State {
        bool done = false;
        std::string error, uid;
    };
    auto state = std::make_shared<State>();
    auto db = phone.database;
    // The sign-in callback starts the write and leaves done unset, so the wait covers both steps.
    // Only a failed sign-in finishes early.
    phone.auth->SignInWithEmailAndPassword(a[1], a[2], [state, db, phoneId](const platform::AuthResult& r) {
        if (!r.isSuccess || !r.user) {
            state->error = r.error;
            state->done = true;
            return;
        }
        state->uid = r.user->userId;
        // For the user id u1 the path is clients/u1/device_id.
        db->Root().Child("clients/" + state->uid + "/device_id").SetValue(phoneId, [state](const platform::WriteResult& w) {
            if (!w.isSuccess) state->error = w.error;
            // Set last and for both outcomes, so the error is in place when the wait sees it.
            state->done = true;
        });
    });
    if (!client.isVirtual()) return CommandResult{true, "the second phone is signing in"};
    engine::Engine::RunUntil([state] { return state->done; }, 10);
    client.Settle();
    // Must come before the error test: an unfinished sign-in has an empty error too and would pass
    // for a success.
    if (!state->done) return CommandResult{false, "the sign-in service did not answer the second phone"};
    if (!state->error.empty()) return CommandResult{false, "the second phone's sign-in failed: " + state->error};
    return CommandResult{true, "the second phone is signed in as " + state->uid};
}

// Both handlers test the services first, because List(), Open() and OtherPhone() use them without
// a test of their own.
void AddMailCommands(Client& client) {
    client.console().Add("second-phone", "second-phone signin EMAIL PASSWORD",
                         "another phone on the same services signs in to the account and claims it",
                         [&client](const std::vector<std::string>& a, const std::string&) {
                             if (!client.services())
                                 return CommandResult{false, "the embedded services are not running"};
                             // The exact count guarantees the e-mail and the password that
                             // OtherPhone() reads as the second and third word.
                             if (a.size() != 3 || a[0] != "signin")
                                 return CommandResult{false, "usage: second-phone signin EMAIL PASSWORD"};
                             return OtherPhone(client, a);
                         });
    client.console().Add("mail", "mail list | mail open N [NEW-PASSWORD]",
                         "the sign-in service's outbox: list its mails, or follow mail N's confirmation or "
                         "reset link (a reset link wants the new password)",
                         [&client](const std::vector<std::string>& a, const std::string&) {
                             if (!client.services())
                                 return CommandResult{false, "the embedded services are not running"};
                             if (a.size() == 1 && a[0] == "list") return List(client);
                             // The third word is optional here, because only Open() can tell from
                             // the link whether a new password is needed.
                             if ((a.size() == 2 || a.size() == 3) && a[0] == "open") return Open(client, a);
                             return CommandResult{false, "usage: mail list | mail open N [NEW-PASSWORD]"};
                         });
}

// Initialising this constant registers both commands; nothing reads its value here.
const bool registered = Client::RegisterCommands(AddMailCommands);

} // namespace
} // namespace mirel::app
