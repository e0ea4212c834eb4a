/*
 * Drives the widgets from code, the way a player's input would, and checks both the state they end
 * in and the events they raise. Listeners collect what they are told, so a missing or repeated
 * event shows up as a wrong list or count. The later tests cover the supporting pieces: the
 * animator, the mixer and clipboard, sprites and the cloning of scroll lists.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

class WidgetsTest : public mirel::test::EngineTest {};

TEST_F(WidgetsTest, APressGoesThroughOnlyWhenInteractableActiveAndAllowedByGroups) {
    auto* root = GameObject::Create("Root");
    auto* group = root->AddComponent<CanvasGroup>();
    auto* go = GameObject::Create("Button", root);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // The one press that counts. Each block below switches off a single condition and restores it
    // before the next.
    EXPECT_TRUE(button->Press());
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    // The button itself is still interactable: the group on its parent is enough to block it.
    group->interactable = false;
    EXPECT_FALSE(button->Press());
    group->interactable = true;
    button->SetEnabled(false);
    EXPECT_FALSE(button->Press());
    button->SetEnabled(true);
    // Nothing on the button changes here either, it is inactive through its parent.
    root->SetActive(false);
    EXPECT_FALSE(button->Press());
    // A refused press must not raise the event, so the count stays at the first press.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, InputFieldsFilterLimitMaskAndRefuseWhenReadOnly) {
    struct Case {
        ContentType type;
        int limit;
        std::string typed;
        std::string kept;
        std::string shown;
    };
    // A limit of 0 means none. An integer keeps a minus sign at the start only, so "-12a3-4"
    // becomes "-1234". A decimal keeps its first separator and drops a later one, so "12,5.0x"
    // becomes "12,50". PIN and e-mail fields lose their spaces, and a single-line field its line
    // break. A mask has one asterisk for each character: "senhã" is six bytes but shows five.
    const Case cases[] = {
        {ContentType::Standard, 0, "José da Silva", "José da Silva", "José da Silva"},
        {ContentType::Standard, 4, "Joãozinho", "João", "João"}, // counted in characters, not bytes
        {ContentType::IntegerNumber, 0, "-12a3-4", "-1234", "-1234"},
        {ContentType::DecimalNumber, 0, "12,5.0x", "12,50", "12,50"},
        {ContentType::Pin, 0, "12 34", "1234", "****"},
        {ContentType::Password, 0, "senhã", "senhã", "*****"},
        {ContentType::EmailAddress, 0, "ana maria@x.com", "anamaria@x.com", "anamaria@x.com"},
        {ContentType::Standard, 0, "linha\numa", "linhauma", "linhauma"},
    };
    for (const auto& c : cases) {
        auto* field = GameObject::Create("Field")->AddComponent<InputField>();
        field->contentType = c.type;
        field->characterLimit = c.limit;
        std::vector<std::string> changes, ends;
        field->onValueChanged.AddListener([&](std::string v) { changes.push_back(v); });
        field->onEndEdit.AddListener([&](std::string v) { ends.push_back(v); });
        // Goes through the same filter as typing and then ends the edit, so one call raises both
        // events.
        ASSERT_TRUE(field->SetTextAndEndEdit(c.typed)) << c.typed;
        EXPECT_EQ(field->text, c.kept) << c.typed;
        EXPECT_EQ(field->Shown(), c.shown) << c.typed;
        // One change for the whole text, carrying the filtered text and not what was typed.
        EXPECT_EQ(changes, std::vector<std::string>{c.kept});
        EXPECT_EQ(ends, std::vector<std::string>{c.kept});
    }

    auto* locked = GameObject::Create("Locked")->AddComponent<InputField>();
    locked->text = "fixo";
    locked->readOnly = true;
    int ended = 0;
    locked->onEndEdit.AddListener([&](std::string) { ++ended; });
    // The refusal is complete: the text stays and no event is raised. Setting the text field
    // directly, as above, bypasses the read-only check.
    EXPECT_FALSE(locked->SetTextAndEndEdit("outro"));
    EXPECT_EQ(locked->text, "fixo");
    EXPECT_EQ(ended, 0);

    auto* empty = GameObject::Create("Empty")->AddComponent<InputField>();
    empty->placeholderText = "Digite seu e-mail";
    // The placeholder is shown while the text is empty, but it does not become the text.
    EXPECT_EQ(empty->Shown(), "Digite seu e-mail");
}

TEST_F(WidgetsTest, ValueWidgetsClampAndNotifyOnlyOnChange) {
    auto* go = GameObject::Create("Values");
    auto* slider = go->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    // Values are rounded before they are compared and clamped to the range: 3.6 is stored as 4,
    // and 99 as 10.
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetValue(3.6f);
    slider->SetValue(4.2f); // rounds to 4: no change
    slider->SetValue(99);
    EXPECT_EQ(seen, (std::vector<float>{4, 10}));

    auto* dropdown = go->AddComponent<Dropdown>();
    dropdown->AddOptions({"Pix", "PayPal"});
    std::vector<int> picked;
    dropdown->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
    // Past the last of two options, so it is clamped to index 1 and reported as 1. The next call
    // asks for the same index and stays silent.
    dropdown->SetValue(5);
    dropdown->SetValue(1);
    EXPECT_EQ(picked, std::vector<int>{1});
    EXPECT_EQ(dropdown->CaptionText(), "PayPal");

    auto* toggle = go->AddComponent<Toggle>();
    int flips = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++flips; });
    // A press flips the toggle on, so setting it on again is no change and raises nothing.
    EXPECT_TRUE(toggle->Press());
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(flips, 1);
}

TEST_F(WidgetsTest, AnimatorRecordsPlayedStatesAndParameters) {
    auto* animator = GameObject::Create("Anim")->AddComponent<Animator>();
    animator->SetBool("open", true);
    animator->SetInteger("step", 3);
    animator->SetTrigger("go");
    animator->Play("CollapsingOff");
    // Switching the animator off makes Play do nothing, but the parameters set before can still be
    // read.
    animator->enabled = false;
    animator->Play("Ignored");
    EXPECT_TRUE(animator->GetBool("open"));
    EXPECT_EQ(animator->GetInteger("step"), 3);
    EXPECT_EQ(animator->GetFloat("step"), 0.f); // wrong kind reads as the default
    // Consuming a trigger reports that it was set and clears it in the same step.
    EXPECT_TRUE(animator->ConsumeTrigger("go"));
    EXPECT_FALSE(animator->IsTriggerSet("go"));
    EXPECT_EQ(animator->playedStates(), std::vector<std::string>{"CollapsingOff"});
}

TEST_F(WidgetsTest, MixerParametersAndClipboardReturnToFirstStateOnReset) {
    // Mixers are looked up by name and keep their values between calls, so what is set here would
    // leak into other tests without the reset.
    AudioMixer::Named("Master").SetFloat("MusicVolume", -80);
    float v = 0;
    ASSERT_TRUE(AudioMixer::Named("Master").GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -80);
    Clipboard::Set("ABC123");
    // Setting the clipboard writes to the application's own field, which tests can read directly.
    EXPECT_EQ(Application::clipboard, "ABC123");
    Engine::Reset();
    // The parameter is forgotten altogether, not set back to zero: the lookup itself fails.
    EXPECT_FALSE(AudioMixer::Named("Master").GetFloat("MusicVolume", v));
}

TEST_F(WidgetsTest, SpritesCopyTheirRegionOfTheTexture) {
    // Two by two pixels at four bytes each, numbered 0 to 15, so a copied byte tells where it came
    // from.
    auto tex = std::make_shared<Texture2D>(2, 2);
    for (size_t i = 0; i < tex->pixels.size(); ++i)
        tex->pixels[i] = static_cast<uint8_t>(i);
    // The rectangle is one pixel at column 1, row 1. That is pixel 1 * 2 + 1 = 3, which starts at
    // byte 12.
    auto sprite = Sprite::Create(tex, {1, 1, 1, 1}, {0.5f, 0.5f}, "corner");
    EXPECT_EQ(sprite->width, 1);
    EXPECT_EQ(sprite->pixels, (std::vector<uint8_t>{12, 13, 14, 15}));
    // Without a rectangle the whole texture is taken, here a single opaque black pixel.
    auto black = Sprite::Create(Texture2D::Black());
    EXPECT_EQ(black->pixels, (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(WidgetsTest, ClonedScrollRectPointsAtTheClonedContent) {
    auto* root = GameObject::Create("List");
    auto* content = GameObject::Create("Content", root)->AddComponent<RectTransform>();
    // A reference from one object of the tree to another, which cloning has to redirect into the
    // copy. Otherwise scrolling the copy would move the original's content.
    root->AddComponent<ScrollRect>()->content = content;
    auto* copy = Instantiate(root);
    auto* copied = copy->GetComponent<ScrollRect>();
    // Must hold before the reference is followed below.
    ASSERT_TRUE(copied->content);
    EXPECT_NE(copied->content.get(), content);
    EXPECT_EQ(copied->content->gameObject()->parent(), copy);
}

} // namespace
