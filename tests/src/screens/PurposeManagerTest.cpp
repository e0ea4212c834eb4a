/*
 * Checks how the tick box of a start message drives a stored acceptance flag, the OK button and a
 * hint animation. Ticking goes through the message, which writes the flag and updates the button
 * and mark; closing looks at both the stored flag and the current tick. That current tick and the
 * entry name are static, so they are shared by all message objects.
 */
#include "src/screens/PurposeManager.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using Kovalto::Core::Extensions::PlayerPrefsExtensions;
using Kovalto::Screens::MainPurposeMessage;
using Kovalto::Screens::PurposeManager;

namespace {

class PurposeManagerTest : public mirel::test::EngineTest {
protected:
    MainPurposeMessage* message = nullptr;
    Animator* hint = nullptr;
    Button* ok = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // Static values outlive a test, so they are set again here before the message is
        // activated.
        PurposeManager::keyPrefsName = PurposeManager::kMainKey;
        PurposeManager::ismain = true;
        auto* root = GameObject::Create("GameStartMessage");
        root->SetActive(false);
        message = root->AddComponent<MainPurposeMessage>();
        auto* h = GameObject::Create("AgreeHint", root);
        hint = h->AddComponent<Animator>();
        // Disabled at first, so finding it enabled later proves that the hint was played.
        hint->SetEnabled(false);
        ok = GameObject::Create("OK", root)->AddComponent<Button>();
        message->agreeMsg = h->ref();
        message->buttonOk = Ref<Button>(ok);
        message->checkMark = GameObject::Create("CheckMark", root)->ref();
        root->SetActive(true);
    }
};

TEST_F(PurposeManagerTest, TickingAndUntickingStoresTrueThenFalseAndOkFollowsTheBox) {
    message->CheckBox(true);
    // The fallback is the opposite of the expected value, here and below, so a missing entry would
    // fail the check.
    EXPECT_TRUE(PlayerPrefsExtensions::GetBool(PurposeManager::kMainKey, false));
    EXPECT_TRUE(ok->interactable);
    EXPECT_TRUE(message->checkMark->activeSelf());
    message->CheckBox(false);
    EXPECT_FALSE(PlayerPrefsExtensions::GetBool(PurposeManager::kMainKey, true));
    EXPECT_FALSE(ok->interactable);
    EXPECT_FALSE(message->checkMark->activeSelf());
}

TEST_F(PurposeManagerTest, OkWithTheBoxUntickedOnlyPlaysTheHint) {
    // Accepted earlier, unticked in this window: the close plays the hint and keeps the window.
    PlayerPrefsExtensions::SetBool(PurposeManager::kMainKey, true);
    // Set directly because CheckBox(false) would also overwrite the stored acceptance.
    PurposeManager::checkbox = false;
    message->CloseModal();
    EXPECT_TRUE(hint->enabled);
    // Never accepted: OK does nothing at all.
    hint->SetEnabled(false);
    PlayerPrefsExtensions::SetBool(PurposeManager::kMainKey, false);
    message->CloseModal();
    EXPECT_FALSE(hint->enabled);
}

} // namespace
