// The embedded push service's token and the device's runtime permission answers.
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenDump.h"
#include "platform/permission/EmbeddedPermissions.h"
#include "platform/push/EmbeddedPushMessaging.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <optional>

using platform::EmbeddedPermissions;
using platform::EmbeddedPushMessaging;
using platform::IPermissions;
using platform::PermissionAnswer;

namespace {

// Runs the embedded push and permission services on temporary folders that stand for devices.
// Building a second object on the same folder plays a restart, so whatever it still knows must
// have come from the folder. Answers arrive on later frames and not inside the call, so the tests
// ask, run a few frames, and only then read what Answered recorded.
class PushPermissionTest : public mirel::test::EngineTest {
protected:
    // Which callback answered, with the permission's name.
    struct Answered {
        // Empty until a callback has run, which tells "no answer yet" from every real answer. A
        // later answer overwrites an earlier one.
        std::optional<std::string> which;
        platform::PermissionCallbacks Callbacks() {
            // The order is fixed by position: denied, granted, never. Each callback holds this, so
            // the Answered object must stay alive and in place until its answer has arrived.
            return {[this](const std::string& p) { which = "denied " + p; },
                    [this](const std::string& p) { which = "granted " + p; },
                    [this](const std::string& p) { which = "never " + p; }};
        }
    };
    // Asks for the token and runs the one frame in which the operation must complete. A token that
    // came at once or needed a second frame fails the test here.
    std::string Token(EmbeddedPushMessaging& push) {
        auto op = push.GetTokenAsync();
        EXPECT_FALSE(op->task->IsCompleted()); // never inside the call
        Frames(1);
        EXPECT_TRUE(op->task->IsCompletedSuccessfully());
        return op->result;
    }
};

TEST_F(PushPermissionTest, TheTokenStaysTheSameAcrossRestartsOfTheDevice) {
    auto dir = TempDir("device");
    EmbeddedPushMessaging first(dir);
    auto token = Token(first);
    EXPECT_GE(token.size(), 16u);
    EmbeddedPushMessaging again(dir);
    EXPECT_EQ(Token(again), token);
    // A second folder must give another token. Without this, a constant would pass the restart
    // check above.
    EmbeddedPushMessaging other(TempDir("other"));
    EXPECT_NE(Token(other), token);
}

TEST_F(PushPermissionTest, EachAnswerReachesItsOwnCallbackAndIsKeptByTheDevice) {
    const std::string name = IPermissions::kPostNotifications;
    // One row per answer: the callback it must reach, the state a reopened device must report, and
    // whether asking again shows the prompt. Only a denial leaves the question open.
    struct Case {
        PermissionAnswer answer;
        const char* callback;
        const char* state;
        bool promptsAgain;
    } cases[] = {
        {PermissionAnswer::Allow, "granted", "granted", false},
        {PermissionAnswer::Deny, "denied", "denied", true},
        {PermissionAnswer::Never, "never", "never", false},
    };
    for (const auto& c : cases) {
        // Each case has its own folder, such as device-granted, so that an answer kept by one
        // can't settle the next.
        auto dir = TempDir(std::string("device-") + c.state);
        auto permissions = std::make_shared<EmbeddedPermissions>(dir);
        EXPECT_FALSE(permissions->HasUserAuthorizedPermission(name));
        Answered answered;
        permissions->RequestUserPermission(name, answered.Callbacks());
        ASSERT_EQ(permissions->Pending(), name);
        EXPECT_EQ(engine::ScreenDump::FindButtons("Permitir").size(), 1u);
        ASSERT_TRUE(permissions->Answer(c.answer));
        EXPECT_FALSE(answered.which); // on a later frame
        Frames(2);
        EXPECT_EQ(answered.which, std::string(c.callback) + " " + name);
        EXPECT_TRUE(engine::ScreenDump::FindButtons("Permitir").empty());

        auto reopened = std::make_shared<EmbeddedPermissions>(dir);
        EXPECT_EQ(reopened->State(name), c.state);
        Answered next;
        reopened->RequestUserPermission(name, next.Callbacks());
        // After a denial the new request is pending again; after the other two answers nothing is
        // pending, and the kept answer goes to the callback by itself.
        EXPECT_EQ(reopened->Pending().has_value(), c.promptsAgain) << c.state;
        Frames(2);
        if (!c.promptsAgain) {
            EXPECT_EQ(next.which, std::string(c.callback) + " " + name);
            EXPECT_FALSE(reopened->Answer(PermissionAnswer::Allow)); // answered without a prompt
        }
        // Closes the prompt that the denied case has just opened again, or the next case would not
        // find exactly one "Permitir" button. For the other cases there is no prompt and the
        // result is ignored. The frame after it runs while next, which the callbacks write to,
        // still exists.
        reopened->Answer(PermissionAnswer::Deny);
        Frames(1);
    }
}

TEST_F(PushPermissionTest, TappingThePromptAnswersIt) {
    auto permissions = std::make_shared<EmbeddedPermissions>(TempDir("device"));
    Answered answered;
    permissions->RequestUserPermission(IPermissions::kPostNotifications, answered.Callbacks());
    Frames(1);
    auto buttons = engine::ScreenDump::FindButtons("Não permitir");
    ASSERT_EQ(buttons.size(), 1u);
    // Pressing the drawn button takes the place of Answer here, and has to end in the same denied
    // callback and clear the pending request.
    buttons[0]->Press();
    Frames(2);
    EXPECT_EQ(answered.which, std::string("denied ") + IPermissions::kPostNotifications);
    EXPECT_FALSE(permissions->Pending());
}

TEST_F(PushPermissionTest, BelowLevel33TheNotificationPermissionComesWithTheInstall) {
    // Android 13, level 33, made notifications a runtime permission; 32 is the last level without
    // it. The camera has to be asked for on both sides of that line, so it must still read as not
    // granted.
    engine::Application::platformApiLevel = 32;
    auto permissions = std::make_shared<EmbeddedPermissions>(TempDir("device"));
    EXPECT_TRUE(permissions->HasUserAuthorizedPermission(IPermissions::kPostNotifications));
    EXPECT_FALSE(permissions->HasUserAuthorizedPermission("android.permission.CAMERA"));
}

TEST_F(PushPermissionTest, AnUnreadablePermissionsFileLeavesEveryPermissionUnanswered) {
    auto dir = TempDir("device");
    // The closing brace is missing, so this is not valid JSON although "granted" can be read in
    // it. A half-written file must not count as consent.
    std::ofstream(dir + "/permissions.json") << "{\"android.permission.POST_NOTIFICATIONS\": \"granted\"";
    EmbeddedPermissions permissions(dir);
    EXPECT_EQ(permissions.State(IPermissions::kPostNotifications), "unanswered");
    // This time the JSON is valid but the state is not a known one. The file is rewritten before
    // odd is built, so that odd starts from the new content.
    std::ofstream(dir + "/permissions.json") << "{\"android.permission.POST_NOTIFICATIONS\": \"maybe\"}";
    EmbeddedPermissions odd(dir);
    EXPECT_EQ(odd.State(IPermissions::kPostNotifications), "unanswered");
    std::string error;
    // Nothing was requested, so there is no prompt to answer: the call fails and says why in
    // error.
    EXPECT_FALSE(odd.Answer(PermissionAnswer::Allow, &error));
    EXPECT_EQ(error, "no permission prompt on screen");
}

} // namespace
