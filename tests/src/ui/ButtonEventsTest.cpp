/*
 * Exercises the components behind the game's buttons and a few view helpers, and checks their
 * effect on settings, audio, windows, popups, scenes and the object tree. Some tests press a real
 * Button; others call OnClickEvent directly on a component. Much of the state involved is static,
 * such as the audio switches, the current window, the player and the database schema, so a test
 * first sets what it relies on. Components that act on waking are put on an inactive object,
 * configured, and only then activated.
 */
#include "engine/Scene.h"
#include "engine/ui/ScreenDump.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/database/User.h"
#include "src/storage/MirelSettings.h"
#include "src/ui/AudioButton.h"
#include "src/ui/AudioManager.h"
#include "src/ui/ButtonEvents.h"
#include "src/ui/CustomSetActive.h"
#include "src/ui/EventsForButton.h"
#include "src/ui/LockButton.h"
#include "src/ui/PopupManager.h"
#include "src/ui/ViewHelpers.h"
#include "src/ui/WindowManager.h"
#include "tests/src/database/RecordingSchema.h"
#include "tests/src/ui/UiFixture.h"

namespace {

using namespace Kovalto;
using namespace Kovalto::EventsForButton;
using Kovalto::Manager::Audio::AudioButton;
using Kovalto::Manager::Audio::AudioManager;
using Kovalto::Manager::Audio::AudioSettings;
using Kovalto::Manager::Audio::TypeAudio;
using mirel::test::UiTest;

// Writes its object's name to a list owned by the test, so the order of the names is the order in
// which the entries ran. The log pointer must be set before the first press.
class Recorder : public engine::ComponentOf<Recorder, BaseEventForButton> {
public:
    std::vector<std::string>* log = nullptr;
    void OnClickEvent() override { log->push_back(gameObject()->name); }
};

class ButtonEventsTest : public UiTest {
protected:
    static engine::Button* NewButton(const std::string& name) {
        auto* object = engine::GameObject::Create(name);
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    }
    // Installs a player whose ledger holds a single entry worth the given points, so the ledger's
    // sum equals the argument. Zero leaves the ledger empty instead of adding an entry worth 0.
    static void SetPoints(int points) {
        auto player = std::make_shared<DataBase::Player>();
        DataBase::ExtractPoints ledger;
        if (points) ledger.data_extract.try_emplace("level_1", points, "");
        player->SetExtractPoints(ledger);
        DataBase::Player::SetPlayer(player);
    }
};

TEST_F(ButtonEventsTest, AnInactiveEntryIsSkippedAndTheOthersRunInListOrder) {
    std::vector<std::string> ran;
    auto* button = NewButton("Button");
    auto* list = button->gameObject()->AddComponent<EventsForButton::EventsForButton>();
    for (const char* name : {"first", "second", "third"}) {
        auto* r = engine::GameObject::Create(name)->AddComponent<Recorder>();
        r->log = &ran;
        list->baseEventsForButton.emplace_back(r);
    }
    // Switches off the entry, not its game object. The entry stays in the list and is passed over
    // when the button is pressed.
    list->baseEventsForButton[1]->isActive = false;
    Frames(1);
    button->Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    // The flag is read at press time.
    list->baseEventsForButton[1]->isActive = true;
    ran.clear();
    button->Press();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ButtonEventsTest, AMusicSwitchPressedTwiceEndsAsItBegan) {
    auto* button = NewButton("Music");
    auto* audio = button->gameObject()->AddComponent<AudioButton>();
    audio->typeAudio = TypeAudio::Music;
    Frames(1);
    auto* image = button->GetComponent<engine::Image>();
    EXPECT_TRUE(MirelSettings::IsMusic());
    // The image shows the state of the switch: white while music is on, opaque black while it is
    // off.
    EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 1}));
    button->Press();
    EXPECT_FALSE(MirelSettings::IsMusic());
    EXPECT_TRUE(MirelSettings::IsSound()); // only its own switch
    EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 1}));
    button->Press();
    EXPECT_TRUE(MirelSettings::IsMusic());
    EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(ButtonEventsTest, CuesPlayOnlyWhileTheirSwitchIsOn) {
    AudioSettings theme("theme", 1, TypeAudio::Music);
    theme.loop = true;
    // Despite the method's name, a Music cue becomes the source's clip and takes its loop flag. A
    // sound cue is added to the one-shots and leaves the clip alone.
    AudioManager::PlayOneShot(theme);
    auto* source = AudioManager::audioSource();
    EXPECT_EQ(source->gameObject()->name, "Audio Manager");
    EXPECT_EQ(source->clip, "theme");
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());

    // Turning music off keeps a new music cue from replacing the clip, so "theme" is still set
    // afterwards.
    MirelSettings::IsMusic(false);
    AudioManager::PlayOneShot(AudioSettings("other", 1, TypeAudio::Music));
    EXPECT_EQ(source->clip, "theme");

    // With no type given, the cue counts as a sound: it plays although music is off, and "click2"
    // is dropped once the sound switch is off too.
    AudioManager::PlayOneShot(AudioSettings("click"));
    MirelSettings::IsSound(false);
    AudioManager::PlayOneShot(AudioSettings("click2"));
    EXPECT_EQ(source->oneShots(), std::vector<std::string>{"click"});
    EXPECT_EQ(source->clip, "theme"); // a sound plays over the music
}

TEST_F(ButtonEventsTest, TheAudioManagerOutlivesSceneChangesAndNotAnEngineReset) {
    engine::SceneManager::SetBuildList({{"one", [] {}}, {"two", [] {}}});
    engine::SceneManager::LoadScene(0);
    Frames(1);
    // The Ref shows whether this very object is still alive: true after the scene change, false
    // after the reset.
    engine::Ref<engine::AudioSource> source(AudioManager::audioSource());
    engine::SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_TRUE(source);
    EXPECT_EQ(AudioManager::audioSource(), source.get());
    engine::Engine::Reset();
    EXPECT_FALSE(source);
    // A new source is made on demand after the reset, so the static accessor does not hand out the
    // destroyed one.
    EXPECT_NE(AudioManager::audioSource(), nullptr);
}

TEST_F(ButtonEventsTest, LockButtonComparesTheLedgerSumWithItsThreshold) {
    struct Case {
        LockButton::TypeCheck check;
        int points;
        bool unlocked;
    };
    using C = LockButton::TypeCheck;
    // The ledger sum is the left operand and 500 the right. With 500 points, greater fails (500 >
    // 500) and locks the button, while greater_equal passes and unlocks it.
    const Case cases[] = {
        {C::greater_equal, 499, false}, {C::greater_equal, 500, true}, {C::greater_equal, 501, true},
        {C::greater, 500, false},       {C::greater, 501, true},       {C::less, 499, true},
        {C::less, 500, false},          {C::less_equal, 500, true},    {C::less_equal, 501, false},
        {C::equal, 500, true},          {C::equal, 499, false},
    };
    for (const auto& c : cases) {
        SetPoints(c.points);
        auto* object = engine::GameObject::Create("Row");
        // The lock does its check on waking, so it must have its comparison, threshold and
        // listeners before the object is activated.
        object->SetActive(false);
        auto* button = object->AddComponent<engine::Button>();
        auto* lock = object->AddComponent<LockButton>();
        lock->lockIfPref = true;
        lock->typeCheck = c.check;
        lock->valueCheck = 500;
        int locks = 0, unlocks = 0;
        lock->lockEvent.AddListener([&] { ++locks; });
        lock->unlockEvent.AddListener([&] { ++unlocks; });
        object->SetActive(true);
        EXPECT_EQ(button->interactable, c.unlocked) << static_cast<int>(c.check) << " " << c.points;
        EXPECT_EQ(locks, c.unlocked ? 0 : 1);
        // The check after the first unlock raises one more event. An unlocked row therefore counts
        // 2 unlocks and 0 locks, a locked row 1 of each.
        EXPECT_EQ(unlocks, c.unlocked ? 2 : 1); // waking unlocks first
        engine::Destroy(object);
    }
    EXPECT_TRUE(log.Contains("RESULT:: 499"));
}

TEST_F(ButtonEventsTest, LockButtonWithNobodySignedInComparesZeroPoints) {
    // With no player the sum counts as 0: 0 >= 1 locks the button, and later 0 >= 0 unlocks it.
    DataBase::Player::SetPlayer(nullptr);
    auto* object = engine::GameObject::Create("Row");
    object->SetActive(false);
    auto* button = object->AddComponent<engine::Button>();
    auto* lock = object->AddComponent<LockButton>();
    lock->lockIfPref = true;
    lock->typeCheck = LockButton::TypeCheck::greater_equal;
    lock->valueCheck = 1;
    object->SetActive(true);
    EXPECT_FALSE(button->interactable);
    EXPECT_NE(engine::ScreenDump::Render().find("[Row] (disabled)"), std::string::npos);
    lock->valueCheck = 0;
    // Changing the threshold does not refresh the button by itself; CheckLock() has to run again.
    lock->CheckLock();
    EXPECT_TRUE(button->interactable);
}

TEST_F(ButtonEventsTest, OpeningTheCurrentWindowAgainOpensNothingAndSetsNoPanel) {
    auto* open = engine::GameObject::Create("Open")->AddComponent<WindowEventForButton>();
    open->transitionSettings.windowName = "A";
    open->setPainel = true;
    open->OnClickEvent();
    auto* a = Manager::WindowManager::currentWindow();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->NameWindow(), "A");
    // A is already the current window, so this click leaves the same window object in place and
    // the active list at one entry.
    open->OnClickEvent();
    EXPECT_EQ(Manager::WindowManager::currentWindow(), a);
    EXPECT_EQ(Manager::WindowManager::activeWindows().size(), 1u);
    EXPECT_FALSE(log.Contains("Painel does't exist!!!")); // A has no panels, and none was asked for

    auto* close = engine::GameObject::Create("Close")->AddComponent<WindowEventForButton>();
    close->typeEvent = WindowEventForButton::TypeEvent::Close;
    close->transitionSettings.windowName = "A";
    close->OnClickEvent();
    EXPECT_EQ(Manager::WindowManager::currentWindow(), nullptr);

    // A window that opens gets the asked panel.
    Kovalto::UI::WindowTemplates::Register("Modal", [](engine::GameObject* parent) {
        auto* root = engine::GameObject::Create("Modal", parent);
        root->AddComponent<Manager::Window>();
        auto* modal = root->AddComponent<Manager::ModalManager>();
        Manager::ModalManager::PainelsType pages;
        for (int i = 0; i < 3; ++i) {
            auto* page = engine::GameObject::Create("p" + std::to_string(i), root);
            page->SetActive(false);
            pages.modalPainels.emplace_back(page->AddComponent<Manager::ModalPainel>());
        }
        modal->painelsTypes = {pages};
        return root;
    });
    open->transitionSettings.windowName = "Modal";
    // Panel indices start at 0, so 2 asks for the last of the three pages, "p2".
    open->modalPainelIndex = 2;
    open->OnClickEvent();
    auto* modal = Manager::WindowManager::currentWindow()->GetComponent<Manager::ModalManager>();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->currentPainelIndex, 2);
}

TEST_F(ButtonEventsTest, PopupAndAnonymousActions) {
    auto* popup = engine::GameObject::Create("Ask")->AddComponent<PopupEventForButton>();
    // NotLocalized passes the text through as it is, so the dump can be searched for the same
    // words.
    popup->menssage = LocalizeLanguage::StringID::NotLocalized("Tem certeza?");
    popup->header = LocalizeLanguage::StringID::NotLocalized("Atenção");
    int pressed = 0;
    popup->buttonsStyle.emplace_back("Sim", [&] { ++pressed; });
    popup->OnClickEvent();
    std::string screen = engine::ScreenDump::Render();
    EXPECT_NE(screen.find("Tem certeza?"), std::string::npos);
    EXPECT_NE(screen.find("[Sim]"), std::string::npos);
    engine::ScreenDump::FindButtons("Sim").front()->Press();
    EXPECT_EQ(pressed, 1);
    popup->ClosePopup();
    // The popup takes a moment to go away, so its text is looked for only after half a second.
    RunFor(0.5);
    EXPECT_EQ(engine::ScreenDump::Render().find("Tem certeza?"), std::string::npos);

    auto* branch = engine::GameObject::Create("Branch")->AddComponent<AnonymousEventForButton>();
    int anonymous = 0, registered = 0;
    branch->anonymousOnClickEvent.AddListener([&] { ++anonymous; });
    branch->noAnonymousOnClickEvent.AddListener([&] { ++registered; });
    // A null current user counts as anonymous, so only the first of the two events may fire.
    DataBase::User::current = nullptr;
    branch->OnClickEvent();
    EXPECT_EQ(anonymous, 1);
    EXPECT_EQ(registered, 0);
}

TEST_F(ButtonEventsTest, LogoutSignsOutAndStartsTheStartUpSceneAgain) {
    int startScenes = 0;
    engine::SceneManager::SetBuildList({{"Start", [&] { ++startScenes; }}, {"main", [] {}}});
    // Starts from scene 1 so that the return to index 0 is visible. The Start builder has not run
    // yet, and the final count of 1 comes from the logout alone.
    engine::SceneManager::LoadScene(1);
    Frames(1);
    // The recording schema takes the database's place and keeps the name of each operation, which
    // shows that logout goes through DB_Controller.
    auto schema = std::make_shared<mirel::test::RecordingSchema>();
    DataBase::DB_Controller::dbSchema = schema;
    auto* logout = engine::GameObject::Create("Logout")->AddComponent<LogoutEventButton>();
    logout->OnClickEvent();
    Frames(1);
    ASSERT_EQ(schema->calls.size(), 1u);
    EXPECT_EQ(schema->calls[0].op, "Logout");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 0);
    EXPECT_EQ(startScenes, 1);
    // dbSchema is static and would otherwise carry this recorder over into later tests.
    DataBase::DB_Controller::dbSchema.reset();
}

TEST_F(ButtonEventsTest, ATogglingItemGrowsItsListAndShrinksItBack) {
    class List : public engine::ComponentOf<List, PanelScrollingValues> {};
    auto* list = engine::GameObject::Create("List");
    auto* rect = list->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {100, 1000};
    list->AddComponent<List>();
    auto* item = engine::GameObject::Create("Question", list);
    auto* toggle = item->AddComponent<CustomSetActive>();
    auto* animator = item->AddComponent<engine::Animator>();
    toggle->anim = animator;
    auto* answer = engine::GameObject::Create("Answer", item);
    answer->SetActive(false);
    Frames(1);
    float bottom = rect->offsetMin().y;
    // The top edge is the bottom offset plus the height. Opening moves the bottom down by 380 and
    // raises the height from 1000 to 1380, so the sum stays the same.
    float top = bottom + rect->sizeDelta.y;
    toggle->Show(answer);
    EXPECT_TRUE(answer->activeSelf());
    EXPECT_FLOAT_EQ(rect->offsetMin().y, bottom - 380);
    EXPECT_FLOAT_EQ(rect->offsetMin().y + rect->sizeDelta.y, top); // grows downwards only
    // State names are compared as exact strings, so the spelling here and in the closing check
    // must match the ones the component plays.
    EXPECT_EQ(animator->currentState(), "CollpasingOn");
    toggle->Show(answer);
    EXPECT_FALSE(answer->activeSelf());
    EXPECT_FLOAT_EQ(rect->offsetMin().y, bottom);
    EXPECT_EQ(animator->currentState(), "CollapsingOff");
}

TEST_F(ButtonEventsTest, ViewHelpers) {
    auto* first = engine::GameObject::Create("UI")->AddComponent<UIManager>();
    auto* second = engine::GameObject::Create("UI2")->AddComponent<UIManager>();
    // The second manager is destroyed during the next frame, so it is followed through a Ref and
    // not through the raw pointer.
    engine::Ref<UIManager> secondRef(second);
    Frames(1);
    EXPECT_EQ(UIManager::instance(), first);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
    first->loginUI = engine::GameObject::Create("Login");
    first->registerUI = engine::GameObject::Create("Register");
    first->RegisterScreen();
    EXPECT_FALSE(first->loginUI->activeSelf());
    EXPECT_TRUE(first->registerUI->activeSelf());
    first->LoginScreen();
    EXPECT_TRUE(first->loginUI->activeSelf());
    EXPECT_FALSE(first->registerUI->activeSelf());

    OpenURLStatic::OpenURL("https://example.org/a");
    EXPECT_EQ(engine::Application::openedUrls.back(), "https://example.org/a");

    auto* holder = engine::GameObject::Create("Holder");
    holder->AddComponent<SetParentActiveToChild>();
    engine::GameObject::Create("Child", holder)->SetActive(false);
    Frames(1);
    EXPECT_TRUE(holder->activeSelf());
    // The holder takes over its child's inactive state only after a short delay: it is still
    // active after one frame and inactive 0.15 s later.
    RunFor(0.15);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_TRUE(log.Contains("Child False"));

    auto* messages = engine::GameObject::Create("Tips")->AddComponent<MessageLoadingManager>();
    for (int i = 0; i < 3; ++i) {
        auto* text = engine::GameObject::Create("Tip" + std::to_string(i), messages->gameObject())
                         ->AddComponent<engine::Text>("tip");
        text->gameObject()->SetActive(false);
        messages->TxtMessageLoading.emplace_back(text);
    }
    Frames(1);
    // Which tip gets picked is left open. The test checks that the index is within 0 to 2, that
    // exactly one tip is active, and that it is the one at that index.
    ASSERT_GE(messages->sort, 0);
    ASSERT_LT(messages->sort, 3);
    int shown = 0;
    for (auto& t : messages->TxtMessageLoading)
        shown += t->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(messages->TxtMessageLoading[static_cast<size_t>(messages->sort)]->gameObject()->activeSelf());
}

} // namespace
