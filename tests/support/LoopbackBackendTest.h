#pragma once
// Fixture for screens that talk to the maker's backend and the public services: the embedded cloud
// database with an anonymous player signed in, the shipped content (windows, texts, URL table) and
// a development server on loopback that answers the backend's paths with staged replies and the
// postal-code lookup with its sample addresses.
#include "devserver/DevServer.h"
#include "tests/support/CloudTest.h"

#include <map>
#include <memory>
#include <string>

namespace mirel::test {

class LoopbackBackendTest : public CloudTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Quits the app (preferences saved, services closed, engine reset) and starts it again on the
    // same device and server folders; the development server goes on.
    void RestartApp();

    // Answers GET `path` with the JSON `body` until replaced.
    void Reply(const std::string& path, const std::string& body, int status = 200);
    // The decoded query of the last request to `path`; empty when none arrived.
    std::map<std::string, std::string> LastQuery(const std::string& path) const;
    size_t Requests(const std::string& path) const;
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0);
    // The screen as a player sees it, and whether it shows `text`.
    static std::string Screen();
    static bool Shows(const std::string& text) { return Screen().find(text) != std::string::npos; }
    // Presses the one visible, interactable button with that text; false when there is none.
    static bool Press(const std::string& label);
    // Types into the visible field named `name` and leaves it.
    static bool Type(const std::string& name, const std::string& text);

    std::unique_ptr<devserver::DevServer> server;

private:
    void StartApp();
};

} // namespace mirel::test
