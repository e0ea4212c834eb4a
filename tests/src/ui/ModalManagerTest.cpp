/*
 * Opens a paged modal through the window manager and checks which pages it collects, which one it
 * shows and what it remembers between openings. The fixture registers the "Modal" template before
 * each test, and OpenModal sets the country before asking for the window because the page list
 * depends on it. Tests then act on the live modal through its buttons, SetPainel, NextPainel or
 * ShowModal, and read back currentPainelIndex and the pages' active state. The saved-page test
 * carries the "modal_page" preference from one opening to the next.
 */
#include "src/ui/ModalManager.h"
#include "engine/PlayerPrefs.h"
#include "src/ui/WindowManager.h"
#include "tests/src/ui/UiFixture.h"

namespace {

using namespace Kovalto::Manager;
using mirel::test::UiTest;
using Countries = CountrySystem::CountryManager::Countries;

class ModalManagerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterModal(false);
    }

    // Groups [Local: p0, p1] and [only in "US": p2].
    static void RegisterModal(bool save) {
        // `save` is captured by value so that it stays valid however late the builder runs.
        Kovalto::UI::WindowTemplates::Register("Modal", [save](engine::GameObject* parent) {
            auto* root = engine::GameObject::Create("Modal", parent);
            root->AddComponent<Window>();
            auto* modal = root->AddComponent<ModalManager>();
            modal->saveModalValues = save;
            modal->keyPrefsModalValues = "modal_page";
            auto* buttons = engine::GameObject::Create("Buttons", root);
            modal->nextButton = engine::GameObject::Create("Next", buttons)->AddComponent<engine::Button>();
            modal->previousButton =
                engine::GameObject::Create("Previous", buttons)->AddComponent<engine::Button>();
            modal->headerText = engine::GameObject::Create("Header", buttons)->AddComponent<engine::Text>();
            // `local` keeps the default list type and country; the next two lines tie only `us` to
            // a country.
            ModalManager::PainelsType local, us;
            us.typePainelList = ModalManager::TypePainelList::SystemLanguage;
            us.countryCodeShow = Countries::US;
            for (int i = 0; i < 3; ++i) {
                auto* page = engine::GameObject::Create("p" + std::to_string(i), root);
                // Pages start inactive, so an active page in a test is one the modal itself has
                // shown.
                page->SetActive(false);
                auto* painel = page->AddComponent<ModalPainel>();
                if (i == 2) {
                    painel->typePainel = ModalPainel::TypePainel::Custom;
                    painel->stringID = Kovalto::LocalizeLanguage::StringID::NotLocalized("Só nos EUA");
                }
                (i < 2 ? local : us).modalPainels.emplace_back(painel);
            }
            // Group order is page order: p0 and p1 become indexes 0 and 1, and p2 becomes index 2
            // when its group is taken in.
            modal->painelsTypes = {local, us};
            return root;
        });
    }

    // The country must be set before SetWindow, as the modal picks its groups while opening. Gives
    // null when no window was opened.
    static ModalManager* OpenModal(Countries country) {
        CountrySystem::CountryManager::currentCountryCode(country);
        Window* w = WindowManager::SetWindow(Api(), "Modal", true, false);
        return w ? w->GetComponent<ModalManager>() : nullptr;
    }
};

// With AR only the first group counts, so two of the three pages remain.
TEST_F(ModalManagerTest, CountryGroupsAreLeftOutForOtherCountriesAndTheChainEnds) {
    ModalManager* modal = OpenModal(Countries::AR);
    ASSERT_NE(modal, nullptr);
    ASSERT_EQ(modal->painels.size(), 2u);
    EXPECT_EQ(modal->painels[0]->gameObject()->name, "Painel_0");
    EXPECT_EQ(modal->currentPainelIndex, 0);
    EXPECT_TRUE(modal->painels[0]->isActive());
    EXPECT_FALSE(modal->previousButton->interactable);
    std::vector<int> changes;
    // Added after the opening, so showing page 0 is not recorded and the list holds just the 1
    // from pressing Next.
    modal->AddOnPainelChangeEvent([&](int p) { changes.push_back(p); });
    EXPECT_TRUE(modal->nextButton->Press());
    EXPECT_EQ(modal->currentPainelIndex, 1);
    EXPECT_FALSE(modal->painels[0]->gameObject()->activeSelf());
    EXPECT_FALSE(modal->nextButton->interactable); // p1 is the last page
    EXPECT_TRUE(modal->previousButton->interactable);
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(ModalManagerTest, TheChainContinuesIntoTheCountryGroupForThatCountry) {
    ModalManager* modal = OpenModal(Countries::US);
    ASSERT_EQ(modal->painels.size(), 3u);
    // Jumps from page 0 to 2, yet previousPainel is page 1: the link follows the list, not the
    // page last shown.
    modal->SetPainel(2);
    EXPECT_EQ(modal->painels[2]->previousPainel.get(), modal->painels[1].get());
    EXPECT_EQ(modal->headerText->text, "Só nos EUA"); // a custom page titles the modal
    // Three pages take indexes 0 to 2, so 3 is the first one out of range.
    modal->SetPainel(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Painel does't exist!!!"));
    EXPECT_EQ(modal->currentPainelIndex, 2); // the shown page stays
    EXPECT_TRUE(modal->painels[2]->isActive());
}

TEST_F(ModalManagerTest, ASavedPageIsShownAgainAndABadSavedIndexIsReported) {
    // Replaces the fixture's template, which does not save its page.
    RegisterModal(true);
    ModalManager* modal = OpenModal(Countries::AR);
    modal->NextPainel();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("modal_page"), 1);
    modal->CloseModal();
    // 0.4 s outlasts the window's 0.3 s close delay, so the next opening starts from a fresh
    // instance.
    engine::Engine::RunFor(0.4);

    modal = OpenModal(Countries::AR);
    EXPECT_EQ(modal->currentPainelIndex, 1);
    EXPECT_TRUE(modal->painels[1]->isActive());
    modal->CloseModal();
    engine::Engine::RunFor(0.4);

    // AR has pages 0 and 1, so 9 cannot be restored. Unlike a bad SetPainel on an open modal, no
    // earlier page is there to stay, so none is active.
    engine::PlayerPrefs::SetInt("modal_page", 9);
    modal = OpenModal(Countries::AR);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Painel does't exist!!!"));
    for (auto& p : modal->painels)
        EXPECT_FALSE(p->isActive());
}

TEST_F(ModalManagerTest, ShowModalOpensAnInstanceOnTheAskedPage) {
    // This is the component on the template itself; ShowModal called on it must hand back a
    // separate, opened instance.
    auto* templ = Kovalto::UI::WindowTemplates::Get("Modal")->GetComponent<ModalManager>();
    templ->typeModal = ModalManager::TypeModal::OnScript;
    // Page 2 exists only for US, so the country has to be set before page 2 is asked for.
    CountrySystem::CountryManager::currentCountryCode(Countries::US);
    ModalManager* shown = templ->ShowModal(2);
    ASSERT_NE(shown, templ);
    EXPECT_TRUE(shown->isActived());
    EXPECT_EQ(shown->currentPainelIndex, 2);
    EXPECT_TRUE(shown->painels[2]->isActive());
    EXPECT_EQ(WindowManager::currentWindow(), shown->window());

    // Asked again while it shows: the page changes on the same instance.
    EXPECT_EQ(templ->ShowModal(0), shown);
    EXPECT_TRUE(shown->painels[0]->isActive());
    EXPECT_FALSE(shown->painels[2]->isActive());
}

} // namespace
