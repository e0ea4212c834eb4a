// The window host drawing the real client offscreen (SDL's software renderer on a picture in
// memory): what the pixels show, and clicks going where the player sees the widgets.
#include "app/WindowHost.h"
#include "app/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenDump.h"
#include "render/Renderer.h"
#include "src/ui/Fader.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FirstVisit.h"

#include <SDL.h>

#include <cmath>
#include <memory>

namespace mirel::test {
namespace {

// Runs the whole client with a window host that draws into memory, and checks pixels and pointer
// input against each other. Console commands sent through Run move the game to a screen, Draw
// makes a frame of it, and HitOf finds a button's box in that frame. A test then counts colours in
// the box or clicks its centre. Positions are in reference units, 1080 by 1920, and are turned
// into output pixels just before reading. After each change of screen the host must draw again
// before boxes are looked up.
struct Pixel {
    int r = 0, g = 0, b = 0;
};

class WindowHostTest : public EngineTest {
protected:
    // The order matters: the client starts before the host is built on it, and the console gets
    // its wait before Run sends lines that wait.
    void SetUp() override {
        EngineTest::SetUp();
        app::ClientOptions options;
        options.dataDir = TempDir("device");
        options.serverDir = TempDir("server");
        // A fixed device, time and zone make each run see the same dates and the same player.
        options.deviceId = "window-device";
        options.now = "2026-03-02T12:00:00Z";
        options.zone = "America/Sao_Paulo";
        options.headless = true;
        client = std::make_unique<app::Client>(options);
        ASSERT_TRUE(client->Start());
        // Waiting steps the engine by that many seconds, so animations and delayed work advance
        // during a wait.
        client->console().wait = [](double s) { engine::Engine::RunFor(s); };
        // 540 by 960 is half the reference screen each way.
        host = std::make_unique<app::WindowHost>(*client, app::WindowOptions{true, 540, 960, ""});
        std::string error;
        ASSERT_TRUE(host->Open(&error)) << error;
        // The notification prompt of the first start would sit over the upper part of every screen.
        Run({"ad interstitials off", "wait 4", "permission allow", "wait 1"});
        Run(mirel::test::FirstHomeVisitLines());
    }
    // The host was built on a reference to the client, so it goes first. The client may be null if
    // SetUp stopped early.
    void TearDown() override {
        host.reset();
        if (client) client->Stop();
        client.reset();
        EngineTest::TearDown();
    }

    // Stops at the first line the console refuses and prints it with the reply. The assertion
    // leaves only this helper; the calling test goes on to its next statement.
    void Run(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            auto r = client->console().Execute(line);
            ASSERT_TRUE(r.ok) << line << ": " << r.output;
        }
    }
    static std::string Screen() { return engine::ScreenDump::Render(); }

    // The pixel drawn at a point of the reference screen.
    Pixel At(engine::Vector2 reference) const {
        auto p = host->renderer().ToOutput(reference);
        return AtOutput(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Pixel AtOutput(int x, int y) const {
        SDL_Surface* s = host->surface();
        // Keeps a point on the far edge readable: reference x 1080 becomes output 540, one past
        // the last column, and is read at 539.
        x = std::clamp(x, 0, s->w - 1);
        y = std::clamp(y, 0, s->h - 1);
        // Steps by the row length taken from the pitch, since rows may be padded beyond the width.
        Uint32 v = static_cast<const Uint32*>(
            s->pixels)[static_cast<size_t>(y) * static_cast<size_t>(s->pitch / 4) + static_cast<size_t>(x)];
        Pixel p;
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        p.r = r;
        p.g = g;
        p.b = b;
        return p;
    }
    // Pixels inside `box` (reference units) that `match` accepts.
    template <class Match> int Count(const render::Box& box, Match match) const {
        // Both corners are converted first, so the result counts output pixels and not reference
        // units: a box of 200 by 100 has about 100 * 50 = 5000 of them. The right and lower edges
        // are left out. Since AtOutput clamps, a box that reaches past the surface counts its edge
        // pixels more than once.
        auto a = host->renderer().ToOutput({box.x0, box.y0}), b = host->renderer().ToOutput({box.x1, box.y1});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                if (match(AtOutput(x, y))) ++n;
        return n;
    }
    static engine::Vector2 Centre(const render::Box& b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }
    // Needs a Draw of the current screen first, as the box comes from the host's last frame. The
    // label must belong to exactly one button. The result points into that frame, so callers copy
    // it if they draw again. On a failure it returns an empty hit, which lets the test go on and
    // report the rest.
    const render::Hit& HitOf(const std::string& label) {
        auto buttons = engine::ScreenDump::FindButtons(label);
        EXPECT_EQ(buttons.size(), 1u) << label << " on\n" << Screen();
        static render::Hit none;
        if (buttons.empty()) return none;
        const auto* hit = host->frame().Find(buttons.front()->gameObject());
        EXPECT_NE(hit, nullptr) << label << " is not drawn";
        return hit ? *hit : none;
    }

    // Declared before host, so that host is also destroyed first should TearDown not have reset
    // them.
    std::unique_ptr<app::Client> client;
    std::unique_ptr<app::WindowHost> host;
};

TEST_F(WindowHostTest, PlayIsDrawnWhereAClickOnItsCentrePressesItAndTheOpenPopupCoversTheRest) {
    host->Draw();
    // Copies and not references: these boxes are used again after the second Draw below.
    const render::Hit play = HitOf("Jogar");
    const render::Hit statement = HitOf("Extrato");
    ASSERT_GT(play.box.width(), 100);
    ASSERT_GT(play.box.height(), 50);
    // Its label is dark ink inside its box; the page's background is light.
    auto dark = [](Pixel p) { return p.r + p.g + p.b < 300; };
    // The limit of 300 is on the sum of the three channels, which reaches 765 for white.
    EXPECT_GT(Count(play.box, dark), 40);
    // One sample lies 8 units inside the left edge, clear of the centred label, and the other 6
    // units above the button. Packed into one number, they differ if any channel does.
    Pixel body = At({play.box.x0 + 8, Centre(play.box).y});
    Pixel page = At({play.box.x0 + play.box.width() / 2, play.box.y0 - 6});
    EXPECT_NE(body.r * 65536 + body.g * 256 + body.b, page.r * 65536 + page.g * 256 + page.b);

    // Where nothing is drawn, a click presses nothing.
    EXPECT_EQ(host->WidgetAt({540, 1900}), nullptr);
    EXPECT_FALSE(host->Click({540, 1900}));
    // The same lookup that finds nothing low on the screen finds the button's own object at its
    // centre.
    EXPECT_EQ(host->WidgetAt(Centre(play.box)), play.object);
    // A touch that slides off its button presses nothing.
    host->PointerDown(Centre(play.box));
    // The finger goes down on Jogar and up on Extrato, and neither may count as pressed. The wait
    // gives a wrongly opened popup time to appear.
    EXPECT_FALSE(host->PointerUp(Centre(statement.box)));
    Run({"wait 1"});
    EXPECT_EQ(Screen().find("Continuar"), std::string::npos) << Screen();

    EXPECT_TRUE(host->Click(Centre(play.box)));
    Run({"wait 2"});
    EXPECT_NE(Screen().find("[Continuar]"), std::string::npos) << Screen();
    // A new frame that includes the popup; the old one has no box for Continuar.
    host->Draw();
    // The popup's backdrop covers the home screen: its buttons no longer take clicks.
    EXPECT_EQ(host->WidgetAt(Centre(statement.box)), nullptr);
    const render::Hit go = HitOf("Continuar");
    EXPECT_EQ(host->WidgetAt(Centre(go.box)), go.object);
}

TEST_F(WindowHostTest, TheClickCommandTouchesWhereTheHostWouldAndRefusesPointsOffTheScreenOrOnNothing) {
    host->Draw();
    const render::Hit play = HitOf("Jogar");
    const render::Hit statement = HitOf("Extrato");
    // The command takes whole units, so the fractions are cut off; at a button's centre that makes
    // no difference.
    auto at = [](engine::Vector2 p) {
        return "click " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    };
    // The first point is on the screen but empty. The others are off it or are not two numbers,
    // and those replies must name the screen's size. Valid x runs from 0 to 1079, so 1080 is
    // already outside.
    struct Case {
        std::string line;
        const char* says;
    } refused[] = {
        {"click 540 1900", "nothing a player could touch"},
        {"click 1080 10", "1080x1920"},
        {"click -1 10", "1080x1920"},
        {"click 540", "1080x1920"},
        {"click x y", "1080x1920"},
    };
    for (const auto& c : refused) {
        auto r = client->console().Execute(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << ": " << r.output;
    }
    // None of the refused lines may have pressed something on the way.
    EXPECT_EQ(Screen().find("Continuar"), std::string::npos);
    Run({at(Centre(play.box)), "wait 2"});
    EXPECT_NE(Screen().find("[Continuar]"), std::string::npos) << Screen();
    // The popup's backdrop covers the home screen's buttons for the command too.
    EXPECT_FALSE(client->console().Execute(at(Centre(statement.box))).ok);
}

TEST_F(WindowHostTest, StatementAmountsAreGreenAndRedWhereTheirTextsAre) {
    // Plays the first level to get back to the home screen, then writes two statement entries.
    // 1772452800000 is 12:00 UTC on 2 March 2026, the time the client was started with, and the
    // second entry is 3,600,000 ms, one hour, later. The restart comes after the writes and before
    // the statement is opened.
    Run({"press Jogar", "wait 2", "press Continuar", "wait-for == MapCanvas ==", "wait 3", "press Pular",
         "wait 4", "press Continuar", "wait 4", "back", "wait 2",
         "db set extract_points/$uid/data_extract/level_1 "
         "{\"point_received\":3,\"date\":1772452800000,\"desc\":\"\"}",
         "db set extract_points/$uid/data_extract/-Npix0001 "
         "{\"point_received\":-1000,\"date\":1772456400000,\"desc\":\"Transferência Pix\"}",
         "restart", "wait 4", "press Extrato", "wait 2"});
    ASSERT_NE(Screen().find("<color=red>-1000</color>"), std::string::npos) << Screen();
    host->Draw();
    // These point into the host's frame and hold only until the next Draw, so there is none after
    // this.
    const render::DrawItem* plus = nullptr;
    const render::DrawItem* minus = nullptr;
    for (const auto& item : host->frame().items) {
        if (item.kind != render::DrawItem::Kind::Text) continue;
        // Items keep the text with its mark-up, so the tag and the amount can be searched for
        // together.
        if (item.text.find("<color=green>+3</color>") != std::string::npos) plus = &item;
        if (item.text.find("<color=red>-1000</color>") != std::string::npos) minus = &item;
    }
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(minus, nullptr);
    // Green needs only 90 because the named colour need not be at full strength: (0, 128, 0)
    // passes, while grey or white ink fails on red and blue.
    auto green = [](Pixel p) { return p.g > 90 && p.r < 70 && p.b < 70; };
    auto red = [](Pixel p) { return p.r > 170 && p.g < 80 && p.b < 80; };
    EXPECT_GT(Count(plus->box, green), 15);
    EXPECT_EQ(Count(plus->box, red), 0);
    EXPECT_GT(Count(minus->box, red), 15);
    EXPECT_EQ(Count(minus->box, green), 0);
    // Nowhere else on the screen are those colours.
    EXPECT_EQ(Count({0, 0, 1080, std::min(plus->box.y0, minus->box.y0)}, red), 0);
}

TEST_F(WindowHostTest, AFadeMidWayCoversTheWholeScreenWithPartialAlpha) {
    host->Draw();
    // The colours before the fade, on a grid of 12 rows and 6 columns: 72 points over the whole
    // screen.
    std::vector<std::pair<engine::Vector2, Pixel>> before;
    for (float y = 40; y < 1920; y += 160)
        for (float x = 40; x < 1080; x += 200)
            before.push_back({{x, y}, At({x, y})});
    Kovalto::Fade::Fader::FadeIn(2.0f); // the visible change takes its first second
    // Half a second into a change that takes one second, so the cover should be near half
    // strength. The limits of 0.2 and 0.8 leave room for easing and frame steps.
    engine::Engine::RunFor(0.5);
    host->Draw();
    int darkened = 0;
    float alpha = -1;
    for (auto& [at, was] : before) {
        Pixel now = At(at);
        int w = was.r + was.g + was.b, n = now.r + now.g + now.b;
        if (w < 90) continue; // already near black: nothing to measure
        // A black cover of alpha a leaves 1 - a of the light: a sum of 600 that falls to 300 gives
        // 0.5.
        float a = 1.f - static_cast<float>(n) / static_cast<float>(w);
        EXPECT_GT(a, 0.2f) << at.x << "," << at.y;
        EXPECT_LT(a, 0.8f) << at.x << "," << at.y;
        // The first point measured sets the alpha that the rest must match; -1 marks it as not yet
        // set.
        if (alpha < 0) alpha = a;
        EXPECT_NEAR(a, alpha, 0.06f) << "one cover, one alpha, at " << at.x << "," << at.y;
        ++darkened;
    }
    // More than 40 of the 72 points must really have been measured, or a dark screen would pass by
    // skipping them all.
    EXPECT_GT(darkened, 40);
    // 1.5 seconds in all, past the visible change, so the cover is now opaque and the centre
    // nearly black.
    engine::Engine::RunFor(1.0);
    host->Draw();
    EXPECT_LT(At({540, 960}).r + At({540, 960}).g + At({540, 960}).b, 10);
}

TEST_F(WindowHostTest, TypingGoesIntoTheFocusedFieldAndEscapeIsTheBackKey) {
    Run({"press Jogar", "wait 2", "press Continuar", "wait-for == MapCanvas ==", "wait 3", "press Pular",
         "wait 4", "press Continuar", "wait 4", "back", "wait 2", "press Cadastro", "wait 1"});
    // Found by the object's name and not by a label the player sees.
    auto* field = engine::ScreenDump::FindInputField("Name");
    ASSERT_NE(field, nullptr) << Screen();
    host->Draw();
    const auto* found = host->frame().Find(field->gameObject());
    ASSERT_NE(found, nullptr);
    const render::Hit fieldHit = *found; // the next Draw makes a new frame
    const render::Hit* hit = &fieldHit;
    std::string ended;
    // Collects the text the field reports when editing ends, to compare with what was typed.
    field->onEndEdit.AddListener([&](std::string text) { ended = text; });
    EXPECT_TRUE(host->Click(Centre(hit->box)));
    EXPECT_EQ(host->focused(), field);
    host->TypeText("Ana");
    // The last letter takes two bytes in UTF-8, so the whole text has 10 bytes and must have 8
    // after one Backspace. Removing a single byte would leave half a character.
    host->TypeText(" Souzá");
    host->Backspace(); // one character, however many bytes
    EXPECT_EQ(field->text, "Ana Souz");
    host->Draw();
    auto dark = [](Pixel p) { return p.r + p.g + p.b < 300; };
    EXPECT_GT(Count(hit->box, dark), 40); // the typed text and its caret
    // Must both report the text and let go of the field, so that typing afterwards changes
    // nothing.
    host->EndEdit();
    EXPECT_EQ(ended, "Ana Souz");
    EXPECT_EQ(host->focused(), nullptr);
    host->TypeText("x"); // no field has the keyboard now
    EXPECT_EQ(field->text, "Ana Souz");

    // Kept for comparison: Back has to leave this form and show the home screen with its Jogar
    // button.
    std::string form = Screen();
    EXPECT_TRUE(host->Back());
    Run({"wait 2"});
    EXPECT_NE(Screen(), form);
    EXPECT_NE(Screen().find("[Jogar]"), std::string::npos) << Screen();
}

TEST_F(WindowHostTest, AStatementLongerThanTheScreenScrollsToItsLastLineAndNoFurther) {
    Run({"press Jogar", "wait 2", "press Continuar", "wait-for == MapCanvas ==", "wait 3", "press Pular",
         "wait 4", "press Continuar", "wait 4", "back", "wait 2"});
    // The keys run from -Nline100 to -Nline149: starting at 100 keeps them all at three digits, so
    // sorting them as text gives the same order as the numbers. The dates are one minute apart in
    // that order too.
    for (int i = 0; i < 50; ++i)
        Run({"db set extract_points/$uid/data_extract/-Nline" + std::to_string(100 + i) +
             " {\"point_received\":-" + std::to_string(i + 1) +
             ",\"date\":" + std::to_string(1772452800000LL + i * 60000LL) + ",\"desc\":\"Linha " +
             std::to_string(i + 1) + "\"}"});
    Run({"restart", "wait 4", "press Extrato", "wait 2"});
    ASSERT_NE(Screen().find("Linha 50"), std::string::npos) << Screen();
    // Finds a text that is at least partly on the screen in the last frame. The match is on the
    // whole text, so "Linha 1" does not find "Linha 10", and items below the screen, which the
    // frame also holds, are passed over.
    auto drawn = [&](const std::string& text) -> const render::DrawItem* {
        for (const auto& item : host->frame().items)
            if (item.kind == render::DrawItem::Kind::Text && item.text == text && item.box.y1 > 0 &&
                item.box.y0 < render::kReferenceHeight)
                return &item;
        return nullptr;
    };
    host->Draw();
    EXPECT_NE(drawn("Linha 1"), nullptr);
    EXPECT_EQ(drawn("Linha 50"), nullptr); // below the phone's bottom
    const render::Hit back = HitOf("Voltar");
    // The button has a box in the frame though it lies below the visible part, so having a hit
    // doesn't mean the player can see it.
    EXPECT_GT(back.box.y0, render::kReferenceHeight);
    EXPECT_EQ(host->WidgetAt({540, render::kReferenceHeight - 1}), nullptr);

    // Far more than the list is long, so this tests that scrolling stops at the end.
    EXPECT_TRUE(host->Scroll(100000)); // as far as it goes
    host->Draw();
    host->Draw(); // settles a scroll past the end, if any
    EXPECT_EQ(drawn("Linha 1"), nullptr);
    ASSERT_NE(drawn("Linha 50"), nullptr);
    const render::Hit shown = HitOf("Voltar");
    // Half a unit is allowed for rounding. With the next check, the button's lower edge must fall
    // within the last 200 units of the screen.
    EXPECT_LE(shown.box.y1, render::kReferenceHeight + 0.5f);
    EXPECT_GT(shown.box.y1, render::kReferenceHeight - 200); // the end is at the bottom, not above it
    // Clicks where the button is after scrolling; a lookup that ignored the scroll would miss it.
    EXPECT_TRUE(host->Click(Centre(shown.box)));
    Run({"wait 2"});
    EXPECT_EQ(Screen().find("Linha 50"), std::string::npos) << Screen();
    host->Draw();
    EXPECT_NE(drawn("Pontos"), nullptr); // the home screen starts at its top: the statement's scroll went with it
}

} // namespace
} // namespace mirel::test
