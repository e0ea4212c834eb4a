/*
 * Drives three profile components directly, without their scene: each test builds a game object,
 * fills the component's fields by hand and then reads back the sprite, the tint or the list of
 * callbacks that ran. Input reaches them through shared state, namely the current client and the
 * current country code, or through a dropdown's value. That state has to be set before the frame
 * or call that reads it.
 */
#include "engine/GameObject.h"
#include "src/accounts/CountryEvent.h"
#include "src/accounts/SelectAvatar.h"
#include "src/database/Client_Model.h"
#include "tests/support/EngineTest.h"

using namespace Kovalto::Accounts;
using CountrySystem::CountryManager;

namespace {

using ProfileComponentsTest = mirel::test::EngineTest;

TEST_F(ProfileComponentsTest, TheDefaultAvatarIsShownInABluishTint) {
    auto avatars = AvatarScriptable::Load();
    ASSERT_GE(avatars->avatars.size(), 3u);
    auto* object = engine::GameObject::Create("Avatar");
    auto* image = object->AddComponent<engine::Image>();
    auto* update = object->AddComponent<UpdateAvatar>();
    update->avatarsScrip = avatars;
    update->iconAvatar = image;
    auto client = std::make_shared<Kovalto::DataBase::Client_Model>();
    Kovalto::DataBase::Client_Model::current = client;

    struct Case {
        int index;
        size_t shown;
        engine::Color tint;
    } cases[] = {{0, 0, {111 / 255.f, 144 / 255.f, 180 / 255.f, 1}}, {2, 2, engine::Color::white()},
                 {99, 0, engine::Color::white()}};
    // The tint belongs to index 0, not to the first sprite: 99 is past the end and falls back to
    // sprite 0, yet stays white.
    for (auto& c : cases) {
        client->id_photo_avatar = c.index;
        Frames(1);
        EXPECT_EQ(image->sprite, avatars->avatars[c.shown]) << c.index;
        EXPECT_EQ(image->color, c.tint) << c.index;
    }
    // The current client is static, so it is released here rather than left for whatever runs
    // next.
    Kovalto::DataBase::Client_Model::current.reset();
}

TEST_F(ProfileComponentsTest, ADropdownWithMoreOptionsThanActionListsIgnoresTheRest) {
    auto* object = engine::GameObject::Create("Gender");
    object->SetActive(false); // set up as the scene would, then woken
    auto* dropdown = object->AddComponent<engine::Dropdown>();
    dropdown->AddOptions({"F", "M", "O"});
    auto* change = object->AddComponent<DropdownEventChange>();
    change->dropdown = dropdown;
    std::vector<int> ran;
    // Two lists for three options, so value 2 has none. Going back to 0 afterwards shows the
    // component still works, and the result {1, 0} shows that waking ran nothing.
    change->events.resize(2);
    change->events[0].AddListener([&] { ran.push_back(0); });
    change->events[1].AddListener([&] { ran.push_back(1); });
    object->SetActive(true);
    dropdown->SetValue(1);
    dropdown->SetValue(2);
    dropdown->SetValue(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 0}));
}

TEST_F(ProfileComponentsTest, CountryActionsRunForTheCurrentCountryOrTheDefault) {
    std::vector<std::string> ran;
    auto make = [&] {
        auto* event = engine::GameObject::Create("Challenges")->AddComponent<CountryEvent>();
        event->typeStart = CountryEvent::OnCall;
        event->countries.resize(2);
        event->countries[0].countryCode = CountryManager::Countries::BR;
        event->countries[0].actions.AddListener([&] { ran.push_back("BR"); });
        // A second entry for the same country: the first match wins and this one never runs.
        event->countries[1].countryCode = CountryManager::Countries::BR;
        event->countries[1].actions.AddListener([&] { ran.push_back("BR again"); });
        event->onDefaultEvent.AddListener([&] { ran.push_back("default"); });
        return event;
    };
    CountryManager::currentCountryCode(CountryManager::Countries::BR);
    make()->PlayEvent();
    // PT has no entry, so the default list runs.
    CountryManager::currentCountryCode(CountryManager::Countries::PT);
    make()->PlayEvent();
    EXPECT_EQ(ran, (std::vector<std::string>{"BR", "default"}));
}

} // namespace
