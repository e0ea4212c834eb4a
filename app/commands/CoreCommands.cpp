// The first wave's commands: pressing, typing and choosing on screen, playing levels, the network
// switch, the embedded database and restarting.
#include "app/Client.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenDump.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MapLevel.h"
#include "game/PlayScreen.h"
#include "platform/EmbeddedServices.h"
#include "platform/NetworkServices.h"

#include <nlohmann/json.hpp>

namespace mirel::app {
namespace {

// The handlers get the split words of the command and, as second argument, the text after the
// command name as typed. They capture the client by reference, so it must outlive the console.
// Arguments and game state are checked before anything is changed, and the commands that act on a
// screen or a level settle the client before they report success.
void AddCoreCommands(Client& client) {
    auto& console = client.console();
    console.Add(
        "press", "press TEXT-OR-PATH", "press the visible, interactable button with that text or path",
        [&client](const std::vector<std::string>&, const std::string& quoted) {
            // The undivided text is used instead of the split words, so a button text of several
            // words stays one search text.
            std::string rest = Unquote(quoted);
            if (rest.empty()) return CommandResult{false, "press wants a button's text"};
            std::vector<engine::Button*> matches;
            // Counted only for the error message. A disabled match does not make the press
            // ambiguous: with one enabled and one disabled button of the same text, the enabled
            // one is pressed.
            int disabled = 0;
            for (auto* b : engine::ScreenDump::FindButtons(rest)) {
                if (b->IsInteractable())
                    matches.push_back(b);
                else
                    ++disabled;
            }
            // The reasons are tried in order: a disabled match is reported first, then a covered
            // one, and only then is the button said to be absent.
            if (matches.empty()) {
                if (disabled)
                    return CommandResult{false, "the button '" + rest + "' is not interactable now"};
                if (!engine::ScreenDump::FindCoveredButtons(rest).empty())
                    return CommandResult{false, "the button '" + rest +
                                                    "' is covered by a window, popup or loading screen"};
                return CommandResult{false, "no button '" + rest + "' on screen"};
            }
            // Several enabled matches are refused instead of pressing the first, since the order
            // of the search would then decide what happens. The path tells them apart.
            if (matches.size() > 1)
                return CommandResult{false, std::to_string(matches.size()) + " buttons '" + rest +
                                                "' on screen; press one by its path"};
            // Exactly one match is left here: none and several have both returned above.
            matches.front()->Press();
            client.Settle();
            return CommandResult{true, ""};
        });
    console.Add("type", "type FIELD TEXT", "type TEXT into the input field FIELD and end editing",
                [&client](const std::vector<std::string>& a, const std::string&) {
                    if (a.size() < 2)
                        return CommandResult{false, "type wants a field and a text: type Email ana@x.com"};
                    auto* field = engine::ScreenDump::FindInputField(a[0]);
                    if (!field) return CommandResult{false, "no input field '" + a[0] + "' on screen"};
                    std::string text;
                    // The words after the field name are joined again with single spaces, so the
                    // words Name, Ana and Maria put "Ana Maria" into the field Name.
                    for (size_t i = 1; i < a.size(); ++i)
                        text += (i > 1 ? " " : "") + a[i];
                    // A false return is reported as a read-only field, and the client is not
                    // settled in that case.
                    if (!field->SetTextAndEndEdit(text))
                        return CommandResult{false, "the field '" + a[0] + "' is read-only"};
                    client.Settle();
                    return CommandResult{true, ""};
                });
    console.Add("choose", "choose DROPDOWN N", "choose option N of a dropdown",
                [&client](const std::vector<std::string>& a, const std::string&) {
                    if (a.size() != 2)
                        return CommandResult{false, "choose wants a dropdown and a number: choose Gender 1"};
                    int n = 0;
                    // std::stoi throws both for text without a number and for a number too large
                    // for an int; the catch gives both the same answer.
                    try {
                        n = std::stoi(a[1]);
                    } catch (...) {
                        return CommandResult{false, "choose wants a number, not '" + a[1] + "'"};
                    }
                    // The first visible object that has a Dropdown and fits by name or full path
                    // is taken. An object of the same name without that component is passed over,
                    // and the path picks one of several dropdowns that share a name.
                    for (auto* o : engine::ScreenDump::VisibleObjects())
                        if (auto* d = o->GetComponent<engine::Dropdown>();
                            d && (o->name == a[0] || o->Path() == a[0])) {
                            // Options are counted from 0: a dropdown with 3 options takes 0, 1 and
                            // 2, and refuses 3. The cast keeps the comparison signed.
                            if (n < 0 || n >= static_cast<int>(d->options.size()))
                                return CommandResult{
                                    false, a[0] + " has " + std::to_string(d->options.size()) + " options"};
                            d->SetValue(n);
                            client.Settle();
                            return CommandResult{true, ""};
                        }
                    return CommandResult{false, "no dropdown '" + a[0] + "' on screen"};
                });
    console.Add(
        "play", "play N", "open level N from the map", [&client](const std::vector<std::string>& a, auto&) {
            // Zero stands for "no usable number": a missing or extra word sets it, and when
            // std::stoi throws, the assignment does not happen and the zero stays. One test below
            // then answers all these cases.
            int n = 0;
            try {
                n = a.size() == 1 ? std::stoi(a[0]) : 0;
            } catch (...) {
            }
            if (n <= 0) return CommandResult{false, "play wants a level number, e.g. play 1"};
            // The map is tested for null only after the open-level check, so during a level the
            // player is told about that level and not about a map that is off screen.
            auto* map = Match3::LevelsMap::Instance();
            if (Match3::PlayScreen::LevelOpen())
                return CommandResult{
                    // The manager is used without a null test here, so one has to exist whenever
                    // LevelOpen() is true.
                    false, "level " + std::to_string(Match3::LevelManager::Instance()->currentLevel()) +
                               " is being played: win or lose it first"};
            if (!map) return CommandResult{false, "the level map is not on screen (press Jogar first)"};
            auto* node = map->Node(n);
            if (!node) return CommandResult{false, "the map has no level " + std::to_string(n)};
            // Tested before the node is touched, so that a locked level ends as a failed command
            // and not as a tap reported as a success.
            if (node->isLocked) return CommandResult{false, "level " + std::to_string(n) + " is locked"};
            // A tap has two halves, and the node gets both in this order before the client
            // settles.
            node->Press();
            node->Release();
            client.Settle();
            return CommandResult{true, ""};
        });
    console.Add("win", "win STARS", "win the level being played with 1 to 3 stars",
                [&client](const std::vector<std::string>& a, auto&) {
                    // As in play, bad input leaves 0 here, which the range test of 1 to 3 refuses
                    // together with numbers such as 4.
                    int stars = 0;
                    try {
                        stars = a.size() == 1 ? std::stoi(a[0]) : 0;
                    } catch (...) {
                    }
                    if (stars < 1 || stars > 3) return CommandResult{false, "win wants 1, 2 or 3 stars"};
                    auto* level = Match3::LevelManager::Instance();
                    // A missing manager and a refused Win() give the same answer; the null test
                    // has to come first because the call goes through the pointer.
                    if (!level || !level->Win(stars)) return CommandResult{false, "no level is being played"};
                    client.Settle();
                    return CommandResult{true, ""};
                });
    console.Add("lose", "lose", "lose the level being played (its lose menu opens)", [&client](auto&, auto&) {
        auto* level = Match3::LevelManager::Instance();
        if (!level || !level->Lose()) return CommandResult{false, "no level is being played"};
        client.Settle();
        return CommandResult{true, ""};
    });
    console.Add("net", "net on|off", "connect or cut the embedded services",
                [&client](const std::vector<std::string>& a, auto&) {
                    // After this test the word is either "on" or "off", so comparing it with "on"
                    // alone is enough below.
                    if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
                        return CommandResult{false, "net wants on or off"};
                    bool on = a[0] == "on";
                    // The switch is set in up to three places that must agree: the embedded
                    // services, the network services and the reachability the engine reports. The
                    // first two may be absent, while the reachability is set in either case.
                    if (client.services())
                        client.services()->SetLink(on ? platform::LinkState::Up : platform::LinkState::Down);
                    if (client.network()) client.network()->SetLink(on);
                    engine::Application::internetReachability =
                        on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                           : engine::NetworkReachability::NotReachable;
                    client.Settle();
                    return CommandResult{true, on ? "network on" : "network off"};
                });
    console.Add("db", "db get PATH | db set PATH JSON | db fail [MESSAGE]",
                "read or write a node of the embedded database, or make its next operation fail",
                [&client](const std::vector<std::string>& a, const std::string& rest) {
                    // This one test covers get, set and fail, which all go through the services
                    // pointer.
                    if (!client.services())
                        return CommandResult{false, "the embedded services are not running"};
                    // An indent of 2 prints the JSON over several lines for reading; expect-db
                    // compares with the compact form instead.
                    if (a.size() == 2 && a[0] == "get")
                        return CommandResult{true, client.services()->ServerGet(a[1]).dump(2)};
                    if (a.size() >= 3 && a[0] == "set") {
                        // The JSON is cut from the raw text, because its quotes and spaces must
                        // survive. The search starts at 3 to skip the word "set", whose letters
                        // could match a short path. For `set a/b {"x": 1}` the path is found at 4
                        // and the text starts at 7, with a leading space that the parser ignores.
                        size_t at = rest.find(a[1], 3);
                        std::string text = rest.substr(at + a[1].size());
                        // With the last argument false the parser does not throw on bad input but
                        // returns a discarded value, which is tested next.
                        auto value = nlohmann::json::parse(text, nullptr, false);
                        if (value.is_discarded()) return CommandResult{false, "not valid JSON:" + text};
                        std::string error;
                        if (!client.services()->ServerSet(a[1], value, &error))
                            return CommandResult{false, error};
                        client.Settle();
                        return CommandResult{true, ""};
                    }
                    if (!a.empty() && a[0] == "fail") {
                        // The message starts after "fail" and one space: "fail disk gone" gives
                        // "disk gone". The word alone has 4 characters, so the message stays empty
                        // and the default text is used.
                        std::string message = rest.size() > 5 ? rest.substr(rest.find("fail") + 5) : "";
                        client.services()->FailNextOperation(message.empty() ? "Simulated failure." : message);
                        return CommandResult{true, "the next database operation fails"};
                    }
                    return CommandResult{false, "usage: db get PATH | db set PATH JSON | db fail [MESSAGE]"};
                });
    console.Add("expect-db", "expect-db PATH TEXT",
                "fail unless the node's JSON contains TEXT (\"-\": the node is absent)",
                [&client](const std::vector<std::string>& a, const std::string& rest) {
                    if (!client.services())
                        return CommandResult{false, "the embedded services are not running"};
                    if (a.size() < 2) return CommandResult{false, "usage: expect-db PATH TEXT"};
                    // Everything after the path and one separating space is the wanted text,
                    // spaces included. For `a/b "n":1` the cut is at 3 + 1 = 4, which leaves
                    // `"n":1`. The word count tested above ensures that something follows the
                    // path.
                    std::string want = rest.substr(rest.find(a[0]) + a[0].size() + 1);
                    auto node = client.services()->ServerGet(a[0]);
                    // The compact form has no spaces around colons and commas, so TEXT must be
                    // written as `"n":1` to match.
                    std::string text = node.is_null() ? "-" : node.dump();
                    // A lone "-" passes only for an absent node. Other texts are searched as a
                    // substring, so `"n":1` is also found in a node that holds `"n":12`.
                    bool ok = want == "-" ? node.is_null() : text.find(want) != std::string::npos;
                    if (ok) return CommandResult{true, ""};
                    CommandResult r{false, a[0] + " is " + text + ", which does not hold " + want};
                    // The flag sets an unmet expectation apart from the usage and service errors
                    // above, which do not set it.
                    r.failedExpectation = true;
                    return r;
                });
    console.Add("restart", "restart", "quit and start again on the same folders", [&client](auto&, auto&) {
        // The same Client object goes on after the restart, so the captured reference still holds.
        // When the start fails there is nothing to settle and the command ends here.
        if (!client.Restart()) return CommandResult{false, "the client could not start again"};
        client.Settle();
        return CommandResult{true, "restarted"};
    });
}

// Initialising this constant is what registers the commands, as part of static initialisation; its
// value is not read here. Since nothing refers to it, a linker may drop this object file if it is
// taken from a static library, and the commands would then be missing. The unnamed namespace lets
// the other command files use the same name.
const bool registered = Client::RegisterCommands(AddCoreCommands);

} // namespace
} // namespace mirel::app
