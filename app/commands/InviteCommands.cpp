// Invitations: links the phone opens for the app (also before the first scene, as the launch
// link), the short-link fault mode, what was copied and opened, and an e-mail sign-in driven
// directly for scenarios that need a signed-in e-mail player.
#include "app/Client.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "platform/EmbeddedServices.h"
#include "platform/Services.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/core/GameSettings.h"
#include "src/database/Client_Model.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/invites/InviteSettings.h"

#include <functional>
#include <memory>
#include <optional>

namespace mirel::app {
namespace {

using Kovalto::DataBase::Client_Model;
using Kovalto::DataBase::Player;
using Kovalto::DataBase::User;

// Builds the result of an expectation that was not met. Wrong usage and missing services return a
// plain CommandResult instead, so that the two kinds of failure stay apart.
CommandResult Failed(const std::string& what) {
    CommandResult r{false, what};
    r.failedExpectation = true;
    return r;
}

// Holds the answer to one asynchronous sign-in request. The result is empty until the callback has
// run, and EmailSignIn waits for it to be filled.
struct AuthWait {
    std::optional<platform::AuthResult> result;
    // The callback stores a plain pointer to this object, so the object must live until the answer
    // has come. EmailSignIn keeps it in a shared_ptr across each wait.
    platform::AuthCallback Completer() {
        return [this](const platform::AuthResult& r) { result = r; };
    }
};

// Signs in with e-mail and password as the sign-in screens do: a missing account is created and
// its address confirmed through the outbox mail first; the records are read (or made for a new
// account), the device takes the account, and the user is published with the login event and the
// login observers.
// `outbox` lists the mails of the outbox, newest last.
engine::Routine EmailSignIn(std::string email, std::string password,
                            std::function<std::vector<std::string>()> outbox) {
    auto auth = platform::Services::Auth();
    auto schema = Kovalto::DataBase::DB_Controller::dbSchema;
    // Failures in this routine go to the log only: the command that starts it has its own result
    // and does not wait for this one.
    if (!auth || !schema) {
        engine::Log::Error("email-signin: the sign-in service or the database is not ready.");
        co_return;
    }
    auto wait = std::make_shared<AuthWait>();
    auth->SignInWithEmailAndPassword(email, password, wait->Completer());
    // The condition holds its own share of the AuthWait. An answer that came during the call
    // itself is fine too, as the condition is then already true.
    auto signedIn = engine::WaitUntil([wait] { return wait->result.has_value(); });
    co_await signedIn;
    // Only an unknown account leads to a new one. Other failures, such as a refused password, skip
    // this block and end at the test after it.
    if (!wait->result->isSuccess && wait->result->code() == platform::AuthError::UserNotFound) {
        // Each request gets a new AuthWait. One that already holds an answer would end the next
        // wait at once, with the old result.
        auto created = std::make_shared<AuthWait>();
        auth->CreateUserWithEmailAndPassword(email, password, created->Completer());
        auto w1 = engine::WaitUntil([created] { return created->result.has_value(); });
        co_await w1;
        if (!created->result->isSuccess) {
            engine::Log::Error("email-signin: " + created->result->error);
            co_return;
        }
        auto mail = std::make_shared<AuthWait>();
        // The answer is only waited for, so that the outbox is read after the request has
        // finished; the mail itself is taken from the outbox.
        auth->SendEmailVerification(mail->Completer());
        auto w2 = engine::WaitUntil([mail] { return mail->result.has_value(); });
        co_await w2;
        // The outbox is passed in as a function and called only now, because a list made when the
        // routine started would lack the mail just requested.
        const auto mails = outbox();
        if (mails.empty()) {
            engine::Log::Error("email-signin: no confirmation mail.");
            co_return;
        }
        auto opened = std::make_shared<AuthWait>();
        auth->OpenMailLink(platform::EmbeddedServices::LinkInMail(mails.back()), opened->Completer());
        auto w3 = engine::WaitUntil([opened] { return opened->result.has_value(); });
        co_await w3;
        // Signing out and in again leaves the new account in the same state as one that existed
        // before: the code below gets the answer to an ordinary sign-in.
        auth->SignOut();
        // The old object still holds the UserNotFound answer. Without a new one the wait would end
        // at once and the test below would report that failure.
        wait = std::make_shared<AuthWait>();
        auth->SignInWithEmailAndPassword(email, password, wait->Completer());
        auto w4 = engine::WaitUntil([wait] { return wait->result.has_value(); });
        co_await w4;
    }
    // Judges the first sign-in or, for a new account, the second one. The user is tested as well
    // because it is dereferenced next.
    if (!wait->result->isSuccess || !wait->result->user) {
        engine::Log::Error("email-signin: " + wait->result->error);
        co_return;
    }
    const platform::AuthUser authUser = *wait->result->user;
    // The records read next replace the current client: the old one's device watch goes.
    std::shared_ptr<Client_Model> previous = Client_Model::current;
    struct Read {
        std::optional<Kovalto::DataBase::ServerResult<std::shared_ptr<User>>> result;
    };
    // Here the callback captures the shared_ptr itself, so the holder lives as long as either the
    // routine or the request needs it.
    auto read = std::make_shared<Read>();
    schema->GetUser(authUser.userId, [read](const auto& r) { read->result = r; });
    auto w5 = engine::WaitUntil([read] { return read->result.has_value(); });
    co_await w5;
    std::shared_ptr<User> user;
    // Three outcomes are told apart: the records were read, they do not exist yet and are made, or
    // the read failed for another reason and the sign-in stops.
    if (read->result->isSuccess) {
        user = read->result->result;
    } else if (read->result->IsRecordMissing()) {
        auto client = std::make_shared<Client_Model>();
        // The client and the player record both take the id of the sign-in account, the same id
        // that GetUser was asked for above.
        client->SetId(authUser.userId);
        auto player = std::make_shared<Player>();
        player->SetId(authUser.userId);
        // Has three states: empty while no answer has come, then true or false for the outcome.
        // The wait ends on either of the last two.
        auto made = std::make_shared<std::optional<bool>>();
        schema->CreateUser(client, player,
                           [made](const Kovalto::DataBase::ServerResultBase& r) { *made = r.isSuccess; });
        auto w6 = engine::WaitUntil([made] { return made->has_value(); });
        co_await w6;
        // The first star goes through the shared_ptr and the second through the optional, which
        // the wait has made sure is filled.
        if (!**made) {
            engine::Log::Error("email-signin: the records could not be made.");
            co_return;
        }
        // The user is built from the two records just stored, without reading them back.
        user = std::make_shared<User>(client, player);
    } else {
        engine::Log::Error("email-signin: " + read->result->Message());
        co_return;
    }
    user->SetIsAnonymous(false);
    // The previous client is disconnected only if another object has taken its place; otherwise
    // this would cut off the client that is still in use.
    if (previous && previous != Client_Model::current) previous->DisconnectClient();
    if (auto client = Client_Model::current) {
        // The id is written only when the record names another device, so signing in again on the
        // same device causes no write.
        if (client->device_id != engine::Application::deviceUniqueIdentifier)
            client->SetDeviceIdDB(engine::Application::deviceUniqueIdentifier);
        client->InicializeClient();
    }
    engine::Log::Info("User signed in successfully: " + authUser.displayName + " (" + authUser.email + ")");
    // The order matters: the user is set first, so it is in place when the login event and then
    // the observers run.
    User::SetUser(user);
    Kovalto::KovaltoEvents::OnLoginTrigger(user);
    engine::Routine observers = schema->OnLogin().Invoke();
    // The routine ends only after the login observers have finished.
    co_await std::move(observers);
}

// The handlers that need the embedded services ask the client for them on each call and do not
// keep the pointer, because a restart may replace them.
void AddInviteCommands(Client& client) {
    auto& console = client.console();
    console.Add("link", "link URL",
                "the phone opens URL for the app (before the first scene: the launch link)",
                [&client](const std::vector<std::string>& a, const std::string&) {
                    if (a.size() != 1) return CommandResult{false, "link wants one address"};
                    auto* services = client.services();
                    if (!services || !services->deepLinks())
                        return CommandResult{false, "the embedded services are not running"};
                    services->deepLinks()->Open(a[0]);
                    client.Settle();
                    return CommandResult{true, ""};
                });
    console.Add("shortlinks", "shortlinks ok|error|cancel",
                "how the deep-link service answers short-link requests",
                [&client](const std::vector<std::string>& a, const std::string&) {
                    auto* services = client.services();
                    if (!services || !services->deepLinks())
                        return CommandResult{false, "the embedded services are not running"};
                    auto links = services->deepLinks();
                    // Without a word the command reports the current mode and changes nothing.
                    if (a.empty())
                        return CommandResult{true, platform::EmbeddedDeepLinks::ModeName(links->Mode())};
                    // Left without a value on purpose: each branch below either sets it or
                    // returns.
                    platform::ShortLinkMode mode;
                    if (a[0] == "ok")
                        mode = platform::ShortLinkMode::Ok;
                    else if (a[0] == "error")
                        mode = platform::ShortLinkMode::Error;
                    else if (a[0] == "cancel")
                        mode = platform::ShortLinkMode::Cancel;
                    else
                        return CommandResult{false, "shortlinks wants ok, error or cancel"};
                    std::string error;
                    // The service may refuse the mode; its own error text is then passed on.
                    if (!links->SetMode(mode, &error)) return CommandResult{false, error};
                    return CommandResult{true, ""};
                });
    console.Add("expect-clipboard", "expect-clipboard TEXT", "fail unless the clipboard holds TEXT",
                [](const std::vector<std::string>&, const std::string& rest) {
                    std::string want = ExpectedText(rest);
                    // An empty text is refused because it is found in every string, so the
                    // expectation would pass whatever the clipboard holds.
                    if (want.empty()) return CommandResult{false, "expect-clipboard wants a text"};
                    // Containing the text is enough: "code" passes when the clipboard holds "my
                    // code 12".
                    if (engine::Application::clipboard.find(want) != std::string::npos)
                        return CommandResult{true, ""};
                    return Failed("not on the clipboard: " + rest +
                                  "\nclipboard: " + engine::Application::clipboard);
                });
    console.Add("expect-not-clipboard", "expect-not-clipboard TEXT", "fail if the clipboard holds TEXT",
                [](const std::vector<std::string>&, const std::string& rest) {
                    std::string unwanted = ExpectedText(rest);
                    // Here an empty text would fail every time, since it is found even in an empty
                    // clipboard.
                    if (unwanted.empty()) return CommandResult{false, "expect-not-clipboard wants a text"};
                    if (engine::Application::clipboard.find(unwanted) == std::string::npos)
                        return CommandResult{true, ""};
                    return Failed("on the clipboard: " + rest +
                                  "\nclipboard: " + engine::Application::clipboard);
                });
    console.Add("expect-url", "expect-url TEXT", "fail unless the last address the app opened holds TEXT",
                [](const std::vector<std::string>&, const std::string& rest) {
                    std::string want = Unquote(rest);
                    if (want.empty()) return CommandResult{false, "expect-url wants a text"};
                    const auto& urls = engine::Application::openedUrls;
                    // Only the newest address counts; a match in an earlier one does not help. The
                    // empty test must come first, because back() needs at least one element.
                    if (!urls.empty() && urls.back().find(want) != std::string::npos)
                        return CommandResult{true, ""};
                    return Failed("the last address opened does not hold: " + rest +
                                  "\nlast opened: " + (urls.empty() ? std::string("(none)") : urls.back()));
                });
    console.Add(
        "email-signin", "email-signin EMAIL PASSWORD",
        "sign in with e-mail (a new address gets a confirmed account first)",
        [&client](const std::vector<std::string>& a, const std::string&) {
            if (a.size() != 2) return CommandResult{false, "email-signin wants an e-mail and a password"};
            auto* services = client.services();
            if (!services) return CommandResult{false, "the embedded services are not running"};
            // The client outlives every routine; the services it holds may change at a restart.
            auto outbox = [&client] {
                return client.services() ? client.services()->OutboxMails() : std::vector<std::string>{};
            };
            // The routine takes the e-mail and the password by value, so they stay valid after
            // this handler has returned and its words are gone.
            Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(EmailSignIn(a[0], a[1], outbox));
            client.Settle();
            // Success means only that the routine was started. A scenario that needs the outcome
            // has to check the log or the screen.
            return CommandResult{true, ""};
        });
}

// Without hosted services the session names no outside address: invite links, short links, the
// store page and the messenger use the app's own scheme, and the embedded deep-link service
// answers for them.
void UseLocalInviteAddresses(Client& client) {
    // With hosted services the configured addresses stay as they are.
    if (client.options().services == ClientOptions::Services::Hosted) return;
    // This is a copy, so the new addresses take effect only when SetInstance() stores it. The game
    // settings below follow the same steps.
    auto settings = Kovalto::Invites::InviteSettings::Instance();
    settings.siteUrl = "mirel://app";
    settings.messengerUrl = "mirel://messenger";
    settings.storeDetailsUrl = "market://details";
    Kovalto::Invites::InviteSettings::SetInstance(settings);
    auto game = Kovalto::GameSettings::Instance();
    game.UrlPrefix = "mirel://links";
    Kovalto::GameSettings::SetInstance(game);
    // The prefix is the UrlPrefix set above plus a slash. The two must change together, or the
    // service would no longer answer for the links the game builds.
    if (client.services() && client.services()->deepLinks())
        client.services()->deepLinks()->SetShortLinkPrefix("mirel://links/");
}

const bool registered = Client::RegisterCommands(AddInviteCommands);
// The addresses are set by a start hook and not by a command, so they need no action from the
// player or a scenario.
const bool hooked = Client::RegisterStartHook(UseLocalInviteAddresses);

} // namespace
} // namespace mirel::app
