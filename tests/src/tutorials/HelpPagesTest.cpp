/*
 * Drives the help windows, the random tip and the support button through engine objects built in
 * code. The windows are assembled while inactive and then activated, because waking is when they
 * bind their buttons and show the current page. Tests then press the buttons or call NextPage and
 * compare the page index, the content and which buttons remain visible.
 */
#include "src/tutorials/HelpPages.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "src/core/GameSettings.h"
#include "src/storage/MirelData.h"
#include "tests/support/EngineTest.h"

#include <set>

using namespace engine;
using namespace Kovalto::Tutorials;
using Kovalto::LocalizeLanguage::StringID;

namespace {

class HelpPagesTest : public mirel::test::EngineTest {
protected:
    ModalTextManager* Window(size_t pageCount) {
        auto* root = GameObject::Create("HelpModal");
        // Kept inactive until the text, pages and buttons are assigned; an active object would
        // wake with its fields still empty.
        root->SetActive(false);
        auto* m = root->AddComponent<ModalTextManager>();
        m->txtModal = Ref<Text>(GameObject::Create("Page", root)->AddComponent<Text>(""));
        for (size_t k = 0; k < pageCount; ++k)
            m->pages.push_back(StringID::NotLocalized("page " + std::to_string(k)));
        m->btnNav[0] = Ref<Button>(GameObject::Create("Previous", root)->AddComponent<Button>());
        m->btnNav[1] = Ref<Button>(GameObject::Create("Next", root)->AddComponent<Button>());
        root->SetActive(true);
        Frames(1);
        return m;
    }
    static bool Shown(const Ref<Button>& b) { return b->gameObject()->activeSelf(); }
};

TEST_F(HelpPagesTest, PagingWrapsAtBothEndsAndHidesTheButtonThatLeadsNowhere) {
    // Each row starts on page 0, and visibility carries over between steps. With three pages and
    // three next presses the index goes 1, 2, 0: reaching 2 hides next, and wrapping to 0 hides
    // previous without showing next again, so both end hidden.
    struct Case {
        size_t pages;
        std::vector<int> presses; // -1 previous, +1 next
        int page;
        bool previous, next;
    } cases[] = {
        {1, {+1}, 0, false, true},          // one page: next wraps to it and hides previous
        {3, {+1}, 1, true, true},           // a middle page shows both
        {3, {+1, +1}, 2, true, false},      // next on the second-to-last page hides next
        {3, {+1, +1, -1}, 1, true, true},   // previous from the last shows both again
        {3, {-1}, 2, true, false},          // previous from the first wraps to the last
        {3, {+1, +1, +1}, 0, false, false}, // next from the last wraps; next keeps its hidden state
    };
    for (const auto& c : cases) {
        auto* m = Window(c.pages);
        EXPECT_EQ(m->txtModal->text, "page 0");
        // Through the buttons while they show (they are bound when the window wakes).
        for (int p : c.presses) {
            auto& button = m->btnNav[p < 0 ? 0 : 1];
            // The step that wraps has no visible button to press, so it calls NextPage directly
            // with the same -1 or +1.
            if (Shown(button))
                ASSERT_TRUE(button->Press());
            else
                m->NextPage(p);
        }
        EXPECT_EQ(m->i, c.page) << c.pages << " pages";
        EXPECT_EQ(m->txtModal->text, "page " + std::to_string(c.page));
        EXPECT_EQ(Shown(m->btnNav[0]), c.previous) << c.pages << " pages, page " << c.page;
        EXPECT_EQ(Shown(m->btnNav[1]), c.next) << c.pages << " pages, page " << c.page;
        Destroy(m->gameObject());
        // Runs a frame after the destroy request, so the old window is gone before the next case
        // builds its own.
        Frames(1);
    }
}

// Paging an empty list must neither move the index nor touch the text; a wrap computed from zero
// pages would have nothing valid to land on.
TEST_F(HelpPagesTest, AWindowWithoutPagesShowsNothing) {
    auto* m = Window(0);
    m->NextPage(+1);
    m->NextPage(-1);
    EXPECT_EQ(m->txtModal->text, "");
    EXPECT_EQ(m->i, 0);
}

TEST_F(HelpPagesTest, EveryOneOfThreeTipsCanBeShownAndNoTipsHideTheText) {
    auto& settings = Kovalto::GameSettings::Instance();
    settings.preloadMessages = {nlohmann::json{{"localizeId", false}, {"notLocalizeValue", "A"}},
                                nlohmann::json{{"localizeId", false}, {"notLocalizeValue", "B"}},
                                nlohmann::json{{"localizeId", false}, {"notLocalizeValue", "C"}}};
    std::set<std::string> seen;
    // The tip is picked at random, so one draw proves little. If the three are equally likely, the
    // chance that 60 draws miss one is about 3 × (2/3)^60, below one in ten billion.
    for (int k = 0; k < 60; ++k) {
        auto* object = GameObject::Create("Tip");
        auto* tips = object->AddComponent<TipsGames>();
        tips->Txt_TipStatus = Ref<Text>(object->AddComponent<Text>(""));
        Frames(1);
        seen.insert(tips->Txt_TipStatus->text);
        Destroy(object);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));

    settings.preloadMessages.clear();
    auto* object = GameObject::Create("Tip");
    // The text sits on a child object here, so the check below shows that the text's own object is
    // what gets hidden.
    auto* text = GameObject::Create("Text", object)->AddComponent<Text>("");
    object->AddComponent<TipsGames>()->Txt_TipStatus = Ref<Text>(text);
    Frames(1);
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

TEST_F(HelpPagesTest, TheSupportAddressCarriesTheGameTheDeviceAndTheLevelEscaped) {
    // Both environments get the same pattern, so the expected address does not depend on which one
    // is active. The placeholders take the game, the device identifier and the level, in that
    // order.
    Resources::Add(
        "URL/API_URLData",
        {{"$type", "URLData"},
         {"DictionaryURL",
          {{"MirelHelpSupport",
            {{"production", "https://help/{0}/{1}/{2}"}, {"test", "https://help/{0}/{1}/{2}"}}}}}});
    Application::deviceUniqueIdentifier = "abc";
    Kovalto::Data::MirelData::CurrentLevel(12);
    auto* object = GameObject::Create("Support");
    object->AddComponent<Button>();
    auto* help = object->AddComponent<HelpButton>();
    help->game = "Puzzle";
    EXPECT_EQ(help->urlId.id, "MirelHelpSupport");
    EXPECT_EQ(help->SupportUrl(), "https://help/Puzzle/abc/12");
    // "&", "=" and "/" have a meaning of their own in an address, so the name must not appear
    // there unescaped.
    help->game = "a&b=c/d";
    EXPECT_EQ(help->SupportUrl().find("a&b"), std::string::npos) << help->SupportUrl();
}

} // namespace

namespace {

TEST_F(HelpPagesTest, PictureWindowsPageTheSameWayAndStartOnTheirCurrentPage) {
    auto* root = GameObject::Create("Pictures");
    root->SetActive(false);
    auto* m = root->AddComponent<ImagesManager>();
    m->imagePage = Ref<Image>(GameObject::Create("Picture", root)->AddComponent<Image>());
    for (const char* name : {"a", "b", "c"})
        m->pages.push_back(Sprite::Create(Texture2D::Black(), {}, {0.5f, 0.5f}, name));
    m->btnNav[0] = Ref<Button>(GameObject::Create("Previous", root)->AddComponent<Button>());
    m->btnNav[1] = Ref<Button>(GameObject::Create("Next", root)->AddComponent<Button>());
    // Set before activation, so the window has to open on the second picture and not reset to the
    // first.
    m->i = 1;
    root->SetActive(true);
    Frames(1);
    EXPECT_EQ(m->imagePage->sprite->name, "b");
    m->btnNav[1]->Press();
    EXPECT_EQ(m->imagePage->sprite->name, "c");
    // Going from index 1 to 2 reaches the last of three pictures and hides next; the step back
    // must show it again.
    EXPECT_FALSE(m->btnNav[1]->gameObject()->activeSelf());
    m->btnNav[0]->Press();
    EXPECT_EQ(m->imagePage->sprite->name, "b");
    EXPECT_TRUE(m->btnNav[1]->gameObject()->activeSelf());
}

} // namespace
