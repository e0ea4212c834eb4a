/*
 * Checks a settings window whose buttons depend on the game state and whose sound switches must
 * keep indicator, mixer and stored values in step. A helper sets the state and builds the window,
 * and the tests then read the buttons or use the switches. The last test covers a separate popup
 * that opens immediately but hides only after its closing animation.
 */
#include "src/screens/SettingsManager.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AudioMixer.h"
#include "engine/ui/Button.h"
#include "game/GameState.h"
#include "src/storage/MirelSettings.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using Kovalto::MirelSettings;
using Kovalto::Screens::SettingsManager;
using Match3::GameState;
using Match3::GameStatus;

namespace {

class SettingsManagerTest : public mirel::test::EngineTest {
protected:
    SettingsManager* Open(GameStatus state) {
        // The state is set before the window is activated, since the buttons are shown or hidden
        // according to it.
        GameState::Set(state);
        auto* root = GameObject::Create("SettingsModal");
        root->SetActive(false);
        auto* s = root->AddComponent<SettingsManager>();
        s->backButton = Ref<Button>(GameObject::Create("Back", root)->AddComponent<Button>());
        s->tutorialButton = Ref<Button>(GameObject::Create("Tutorial", root)->AddComponent<Button>());
        s->musicOff = GameObject::Create("MusicOff", root)->ref();
        s->soundOff = GameObject::Create("SoundOff", root)->ref();
        root->SetActive(true);
        return s;
    }
};

TEST_F(SettingsManagerTest, BackAndReplayButtonsShowByTheModulesState) {
    struct Case {
        GameStatus state;
        bool back, tutorial;
    } cases[] = {
        {GameStatus::Map, true, true}, {GameStatus::Playing, true, false}, {GameStatus::Main, false, false}};
    for (auto c : cases) {
        auto* s = Open(c.state);
        EXPECT_EQ(s->backButton->gameObject()->activeSelf(), c.back) << static_cast<int>(c.state);
        EXPECT_EQ(s->tutorialButton->gameObject()->activeSelf(), c.tutorial) << static_cast<int>(c.state);
        Destroy(s->gameObject());
        Frames(1);
    }
}

TEST_F(SettingsManagerTest, MusicOffShowsTheIndicatorSetsTheMixerAndStoresMinus80AndOnStoresOne) {
    auto* s = Open(GameStatus::Map);
    EXPECT_FALSE(s->musicOff->activeSelf());
    // The same call works as a toggle: the first switches the music off, the second on again.
    s->MusicEventForButton();
    EXPECT_TRUE(s->musicOff->activeSelf());
    float volume = 0;
    ASSERT_TRUE(AudioMixer::Named("Music").GetFloat("MusicVolume", volume));
    EXPECT_FLOAT_EQ(volume, -80);
    // The stored number is -80 for off and 1 for on, so it is not a plain yes or no. MirelSettings
    // keeps its own flag, which is why both are checked after each switch.
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), -80);
    EXPECT_FALSE(MirelSettings::IsMusic());
    s->MusicEventForButton();
    EXPECT_FALSE(s->musicOff->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    EXPECT_TRUE(MirelSettings::IsMusic());
    // Unlike the music button, this call takes the wanted state instead of toggling.
    s->SetSound(false);
    EXPECT_TRUE(s->soundOff->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), -80);
}

} // namespace

namespace {

TEST_F(SettingsManagerTest, TheInGamePopupOpensAtOnceAndClosesAfterItsAnimation) {
    auto* popup = GameObject::Create("Popup");
    popup->SetActive(false);
    auto* animHolder = GameObject::Create("Anim");
    auto* anim = animHolder->AddComponent<Animator>();
    auto* options = GameObject::Create("Options")->AddComponent<Kovalto::Screens::SettingsOptions>();
    options->settingsPopup = popup->ref();
    options->settingsAnim = animHolder->ref();
    options->OnSettingsButtonPressed();
    EXPECT_TRUE(popup->activeSelf());
    // The second press starts the closing animation and leaves the popup active for the moment.
    options->OnSettingsButtonPressed();
    EXPECT_EQ(anim->currentState(), "InGameMapSettingsPopupClose");
    // The two waits bracket the delay: the popup is still there after 0.5 seconds and gone after
    // 0.65.
    RunFor(0.5);
    EXPECT_TRUE(popup->activeSelf());
    RunFor(0.15);
    EXPECT_FALSE(popup->activeSelf());
}

} // namespace
