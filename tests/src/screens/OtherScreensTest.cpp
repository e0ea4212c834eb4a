/*
 * Drives small screen components through object trees built by hand: a scene loader with a
 * progress bar and a cover, a question list, a logo setter and an older scrolling panel. The
 * question and logo trees stay inactive while their references are assigned and are activated
 * last, so the component first runs with its fields filled. The tests then step frames or press
 * buttons and read the result back from the objects. The loader tests also record which scenes
 * load, since the loader has to outlive the scene it starts in.
 */
#include "src/screens/OtherScreens.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/GameSettings.h"
#include "src/screens/PanelScrollingFAQ.h"
#include "src/ui/LoadingBar.h"
#include "tests/support/EngineTest.h"

#include <cmath>

using namespace engine;
using namespace Kovalto::Screens;

namespace {

class OtherScreensTest : public mirel::test::EngineTest {};

// A loader built like the home screen's: its own root, a cover faded by a canvas group and a bar
// with whole percents.
class PlayLoaderTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The game scene creates one object when it loads. The other two build nothing.
        SceneManager::SetBuildList(
            {{"Start", [] {}}, {"main", [] {}}, {"game", [] { GameObject::Create("Board"); }}});
        SceneManager::LoadScene("main");
        Frames(2);
        // Registered once main is already up, so the list holds just the scenes a test itself
        // causes to load. Both tests expect a single entry.
        SceneManager::AddSceneLoaded([this](Scene* s) { loaded.push_back(s->name()); });
        auto* root = GameObject::Create("Loader");
        cover = GameObject::Create("Cover", root)->ref();
        // The cover starts fully transparent, so an alpha above zero later on shows that the
        // loader faded it in.
        cover->AddComponent<CanvasGroup>()->alpha = 0;
        auto* barObject = GameObject::Create("LoadingBar", root);
        // The bar starts hidden, and the first test samples its text only on frames where it is
        // active.
        barObject->SetActive(false);
        bar = barObject->AddComponent<LoadingBar>();
        // This pattern yields texts such as 99% and 100%, the exact strings the first test
        // searches for.
        bar->percentMode = "{0:0}%";
        bar->percentText = Ref<Text>(GameObject::Create("Percent", barObject)->AddComponent<Text>(""));
        events = Ref<GUIEvents>(root->AddComponent<GUIEvents>());
        events->loadingBar = Ref<LoadingBar>(bar);
        events->cover = cover;
    }
    Ref<GameObject> cover;
    // A raw pointer, unlike the two Refs beside it: it may be read only while the loader exists.
    // The Refs can still be tested after their objects are gone.
    LoadingBar* bar = nullptr;
    Ref<GUIEvents> events;
    std::vector<std::string> loaded;
};

TEST_F(PlayLoaderTest, TheBarShows99Before100ThenTheGameSceneComesAndTheCoverClearsOverIt) {
    events->Play();
    std::vector<std::string> shown; // the bar's text each frame while home is on screen
    std::vector<float> percents;
    bool activated = false;
    // The limit of 600 frames turns a load that never finishes into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 600 && !activated; ++i) {
        Frames(1);
        activated = SceneManager::GetActiveScene()->name() == "game";
        // The order of the test matters: once the game scene is active the bar is no longer
        // touched.
        if (!activated && bar->gameObject()->activeSelf()) {
            shown.push_back(bar->percentText->text);
            percents.push_back(bar->currentPercent());
        }
    }
    ASSERT_TRUE(activated);
    // The search gives the first frame with each text, so comparing the two positions compares
    // when each was first seen.
    auto at99 = std::find(shown.begin(), shown.end(), "99%");
    auto at100 = std::find(shown.begin(), shown.end(), "100%");
    ASSERT_NE(at99, shown.end());
    ASSERT_NE(at100, shown.end());
    EXPECT_LT(at99, at100);
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 99.f), 1); // it lands on 99 exactly
    for (size_t i = 1; i < percents.size(); ++i)
        EXPECT_GE(percents[i], percents[i - 1]); // it never goes back
    // The loader came along: it fades the cover out over the game scene, then goes.
    ASSERT_TRUE(cover);
    // Read on the very frame the game scene became active, when the cover must still hide the
    // change.
    EXPECT_GT(cover->GetComponent<CanvasGroup>()->alpha, 0.f);
    // These frames leave time for the fade and the loader's removal, after which its Ref tests as
    // false.
    Frames(120);
    EXPECT_FALSE(events);
    EXPECT_EQ(loaded, std::vector<std::string>{"game"});
}

TEST_F(PlayLoaderTest, ASecondPressDuringTheLoadStartsNoSecondLoad) {
    events->Play();
    for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != "game"; ++i) {
        Frames(1);
        // The press follows the frame, so the last one comes when the game scene is already active
        // and the loader is still fading.
        events->Play(); // pressed again on every frame of the run
        EXPECT_LE(SceneManager::PendingLoads(), 1);
    }
    Frames(120);
    EXPECT_EQ(loaded, std::vector<std::string>{"game"});
    EXPECT_EQ(SceneManager::PendingLoads(), 0);
}

class FaqTest : public mirel::test::EngineTest {
protected:
    // Builds a panel with its two templates and feeds it the given reply. The reply and templates
    // must be in place before the activation, and the one frame afterwards lets the list be built.
    // The scene owns the returned component, so a caller that needs several panels destroys each
    // one.
    PanelScrollingFAQ* Panel(const std::string& reply) {
        auto* panel = GameObject::Create("Panel");
        panel->SetActive(false);
        auto* question = GameObject::Create("Question", panel);
        question->AddComponent<Button>();
        GameObject::Create("Label", question)->AddComponent<Text>("");
        question->SetActive(false);
        auto* answer = GameObject::Create("Answer", panel);
        answer->AddComponent<Text>("");
        answer->SetActive(false);
        auto* faq = panel->AddComponent<PanelScrollingFAQ>();
        faq->questionPrefab = question->ref();
        faq->answerPrefab = answer->ref();
        faq->isTest = true;
        faq->serverResult = reply;
        panel->SetActive(true);
        Frames(1);
        return faq;
    }
    // The answers text goes between the array brackets as it is, so an empty string gives an empty
    // array: Question(1, "Q1", "") ends in "faq_answer":[]. Nothing is escaped, so a quote in the
    // text would break the JSON.
    static std::string Question(int id, const std::string& text, const std::string& answers) {
        return R"({"id":)" + std::to_string(id) + R"(,"description":")" + text + R"(","faq_answer":[)" +
               answers + "]}";
    }
};

TEST_F(FaqTest, ThreeQuestionsMakeThreeQuestionsAndThreeHiddenAnswers) {
    auto* faq = Panel(R"({"current_page":1,"total":3,"next_page_url":null,"data":[)" +
                      Question(1, "Q1", R"({"description":"A1"})") + "," +
                      Question(2, "Q2", R"({"description":"A2"})") + "," +
                      Question(3, "Q3", R"({"description":"A3"})") + "]}");
    ASSERT_EQ(faq->questions.size(), 3u);
    ASSERT_EQ(faq->answer.size(), 3u);
    for (auto& a : faq->answer)
        EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(faq->questions[1]->GetComponentInChildren<Text>()->text, "Q2");
    EXPECT_EQ(faq->answer[2]->GetComponent<Text>()->text, "A3");
    // A press toggles the answer with the same index: the first shows it, the second hides it
    // again.
    faq->questions[0]->GetComponent<Button>()->Press();
    EXPECT_TRUE(faq->answer[0]->activeSelf());
    faq->questions[0]->GetComponent<Button>()->Press();
    EXPECT_FALSE(faq->answer[0]->activeSelf());
}

TEST_F(FaqTest, ATotalBeyondTheDataShowsWhatCameAndAMissingAnswerIsEmpty) {
    // The item count is the smaller of the stated total and the entries received: a total of 5
    // with one entry gives 1, and a total of 1 with two entries also gives 1.
    struct Case {
        std::string reply;
        size_t items;
    } cases[] = {
        {R"({"total":5,"data":[)" + Question(1, "Q1", "") + "]}", 1},
        {R"({"total":1,"data":[)" + Question(1, "Q1", "") + "," + Question(2, "Q2", "") + "]}", 1},
        {R"({"total":0,"data":[]})", 0},
    };
    for (auto& c : cases) {
        auto* faq = Panel(c.reply);
        EXPECT_EQ(faq->questions.size(), c.items) << c.reply;
        if (c.items) EXPECT_EQ(faq->answer[0]->GetComponent<Text>()->text, "") << c.reply;
        Destroy(faq->gameObject());
        // Gives the destruction a frame to take effect before the next case builds its own panel.
        Frames(1);
    }
}

TEST_F(FaqTest, AReplyThatCannotBeReadLogsTheFailureAndHidesThePanel) {
    // The total is text where a number is expected, so the reply is valid JSON but still cannot be
    // read.
    auto* faq = Panel(R"({"total":"three"})");
    EXPECT_TRUE(log.Contains("Error Server Check Connection!"));
    EXPECT_FALSE(faq->gameObject()->activeSelf());
    EXPECT_TRUE(faq->questions.empty());
}

TEST_F(OtherScreensTest, TheLogoIsGivenToThePictureWhenTheSettingsNameOne) {
    auto* object = GameObject::Create("Logo");
    // Kept inactive until the image is assigned, because the setter needs it when it is activated.
    object->SetActive(false);
    auto* setter = object->AddComponent<SetSpriteGameLogo>();
    auto* image = object->AddComponent<Image>();
    setter->image = Ref<Image>(image);
    object->SetActive(true);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, Kovalto::GameSettings::Instance().gameLogo);
}

} // namespace

namespace {

TEST_F(OtherScreensTest, TheOlderPanelHidesEveryAnswerAndPutsItsTopEdgeBack) {
    auto* panelObject = GameObject::Create("Panel");
    auto* rect = panelObject->AddComponent<RectTransform>();
    rect->sizeDelta = {900, 1400};
    rect->anchoredPosition = {0, 190}; // 380 units opened by an answer, half above the pivot
    auto* panel = panelObject->AddComponent<PanelScrolling>();
    for (int k = 0; k < 3; ++k)
        panel->answer.push_back(GameObject::Create("Answer", panelObject)->ref());
    panel->CloseAnswer();
    for (auto& a : panel->answer)
        EXPECT_FALSE(a->activeSelf());
    // The top edge was at 190 + 700 = 890 and must return to 0. With the bottom still at -510, the
    // height becomes 510 and the centre moves to -255.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y + rect->sizeDelta.y * (1 - rect->pivot.y), 0);
    EXPECT_FLOAT_EQ(rect->offsetMin().y, 190 - 700); // the bottom edge stays
}

} // namespace
