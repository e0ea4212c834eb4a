// The renderer on its own: anchored boxes, pictures from pixels, from PNG files or as flat
// rectangles, and texts' colour mark-up.
#include "render/Renderer.h"
#include "engine/GameObject.h"
#include "engine/ui/UI.h"
#include "render/Frame.h"
#include "tests/support/EngineTest.h"

#include <SDL.h>

#include <memory>

namespace mirel::test {
namespace {

using namespace engine;

// Draws small scenes into a surface in memory and reads the pixels back. A test adds objects under
// canvas, or under canvases of its own, and calls Draw, which takes a frame from the object tree
// and renders it; At then looks up a point given in reference units. The surface is 540 by 960,
// half the 1080 by 1920 reference screen each way. Changes to the objects show only after another
// Draw.
class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Four bytes a pixel, which is what lets At and the tests read the pixels as Uint32. The
        // software renderer writes straight into this surface, so no window is needed.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        sprites = TempDir("sprites");
        renderer = std::make_unique<render::Renderer>(sdl, render::kDefaultFont, sprites);
        std::string error;
        // A failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(renderer->Ready(&error)) << error;
        canvas = GameObject::Create("Screen");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    // Released in the reverse order of creation: the renderer draws through sdl, and sdl draws
    // into the surface.
    void TearDown() override {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        EngineTest::TearDown();
    }
    Image* Picture(const std::string& name, Vector2 anchor, Vector2 size) {
        auto* o = GameObject::Create(name, canvas);
        auto* r = o->AddComponent<RectTransform>();
        // Anchors and pivot on the same point pin the picture to that corner or edge, and
        // sizeDelta is then its plain size. Anchors count y upwards while At counts it downwards:
        // {1, 1} with 200 by 200 covers x 880 to 1080 and y 0 to 200 in At's units.
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        r->sizeDelta = size;
        return o->AddComponent<Image>();
    }
    void Draw() {
        frame = render::BuildFrame();
        renderer->Draw(frame);
    }
    // The colour at a point of the reference screen, as 0xRRGGBB.
    Uint32 At(Vector2 p) const {
        auto o = renderer->ToOutput(p);
        // The pitch is in bytes and may include padding, so the row length comes from it and not
        // from the width. With a pitch of 2160, reference point (980, 100) is output (490, 50), at
        // index 50 * 540 + 490 = 27490.
        Uint32 v = static_cast<const Uint32*>(
            surface->pixels)[static_cast<size_t>(o.y) * static_cast<size_t>(surface->pitch / 4) +
                             static_cast<size_t>(o.x)];
        Uint8 r, g, b;
        SDL_GetRGB(v, surface->format, &r, &g, &b);
        return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
    }
    // A 4 by 4 sprite of one opaque colour, with its pixels held in memory as four bytes each:
    // red, green, blue, alpha.
    static std::shared_ptr<Sprite> Solid(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
        auto t = std::make_shared<Texture2D>(4, 4);
        for (size_t i = 0; i < t->pixels.size(); i += 4) {
            t->pixels[i] = r;
            t->pixels[i + 1] = g;
            t->pixels[i + 2] = b;
            t->pixels[i + 3] = 255;
        }
        return Sprite::Create(t, {}, {0.5f, 0.5f}, name);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::string sprites;
    std::unique_ptr<render::Renderer> renderer;
    GameObject* canvas = nullptr;
    // Kept after Draw so that a test can look at the items as well as at the pixels.
    render::Frame frame;
};

TEST_F(RendererTest, AnchoredPicturesLandInTheirCornersFromPixelsPngOrAsFlatRectangles) {
    // A PNG in the sprite folder for a sprite known only by name.
    {
        SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(blue, nullptr, SDL_MapRGB(blue->format, 0, 0, 255));
        std::string error;
        ASSERT_TRUE(render::SavePng(blue, sprites + "/Moeda.png", &error)) << error;
        SDL_FreeSurface(blue);
    }
    // A sprite with a name and no texture, so its picture can only come from the sprite folder.
    auto named = [](const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        return s;
    };
    Picture("TopRight", {1, 1}, {200, 200})->sprite = Solid("red", 255, 0, 0);
    Picture("TopLeft", {0, 1}, {200, 200})->sprite = named("Moeda");
    // Neither pixels nor a PNG exist for this name, so the image's own green has to fill the box.
    auto* missing = Picture("BottomLeft", {0, 0}, {200, 200});
    missing->sprite = named("NoSuchPicture");
    missing->color = {0, 1, 0, 1};
    auto* tinted = Picture("BottomRight", {1, 0}, {200, 200});
    tinted->sprite = Solid("white", 255, 255, 255);
    // The image's colour multiplies the sprite's: white times (1, 1, 0) gives 0xFFFF00.
    tinted->color = {1, 1, 0, 1};
    Draw();
    EXPECT_EQ(At({1080 - 100, 100}), 0xFF0000u);
    EXPECT_EQ(At({100, 100}), 0x0000FFu);
    EXPECT_EQ(At({100, 1920 - 100}), 0x00FF00u);
    EXPECT_EQ(At({1080 - 100, 1920 - 100}), 0xFFFF00u);
    // The centre is clear of all four pictures and gives the background colour, so the test needs
    // no fixed value for it. The points compared with it lie 60 units outside a picture: 820
    // against a left edge at 880, and 260 against a lower edge at 200.
    uint32_t page = At({540, 960});
    EXPECT_EQ(At({1080 - 260, 100}), page); // just outside the top-right picture
    EXPECT_EQ(At({100, 260}), page);
}

TEST_F(RendererTest, MarkUpColoursTheirRunsAndStyleTagsAreNotDrawnAsText) {
    auto* o = GameObject::Create("Amounts", canvas);
    auto* r = o->AddComponent<RectTransform>();
    r->Stretch();
    auto* t = o->AddComponent<Text>("<b><color=#0000FF>azul</color></b> <color=red>vermelho</color> preto");
    t->fontSize = 120;
    Draw();
    // One item for the whole text: the coloured runs are not items of their own.
    ASSERT_EQ(frame.items.size(), 1u);
    int blue = 0, red = 0, black = 0;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            Uint8 pr, pg, pb;
            SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x],
                       surface->format, &pr, &pg, &pb);
            // Each comparison adds 0 or 1. The limits leave out the blended pixels at the edges of
            // the letters, which are neither the full colour nor the page.
            blue += pb > 200 && pr < 60 && pg < 60;
            red += pr > 200 && pg < 60 && pb < 60;
            black += pr < 40 && pg < 40 && pb < 40;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 100);
    EXPECT_GT(black, 100);
    // Only the words are drawn: "<b>" and the colour names would add far more ink than "preto".
    EXPECT_LT(black, red);
}

TEST_F(RendererTest, HigherSortingOrderDrawsOnTopAndBarsFillAndGroupsFadeTheirSubtree) {
    // Two full-screen canvases: the one of higher order is drawn last, whatever the hierarchy says.
    auto fullScreen = [](GameObject* parent, Color c) {
        auto* o = GameObject::Create("Cover", parent);
        o->AddComponent<RectTransform>()->Stretch();
        o->AddComponent<Image>()->color = c;
        return o;
    };
    // Top is created before Below, so drawing in order of creation would give the opposite result.
    auto* top = GameObject::Create("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    auto* below = GameObject::Create("Below");
    below->AddComponent<Canvas>()->sortingOrder = 1;
    auto* bar = Picture("Bar", {0, 1}, {1080, 200}); // under the first canvas (order 0)
    bar->color = {1, 0, 0, 1};
    bar->type = ImageType::Filled;
    // Half of 1080 is 540, filled from the left: x 270 is the middle of the red half and 810 the
    // middle of the empty one.
    bar->SetFillAmount(0.5f);
    Draw();
    uint32_t page = At({540, 960});
    EXPECT_EQ(At({270, 100}), 0xFF0000u);
    EXPECT_EQ(At({810, 100}), page); // the bar's empty half

    fullScreen(below, {0, 0, 1, 1});
    auto* cover = fullScreen(top, {1, 1, 1, 1});
    // The group sits on the cover itself, so its alpha has to reach the image on the same object.
    auto* group = cover->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Draw();
    // White at half alpha over the blue canvas beneath it; the bar under both is hidden.
    uint32_t mixed = At({540, 960});
    // Red and green are 255 * 0.5 + 0 * 0.5, about 128, with 3 allowed for rounding. Blue is 255
    // in both layers and stays 255.
    EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 3);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 128, 3);
    EXPECT_EQ(mixed & 0xFF, 255u);
    // The red bar lies under this point; the same colour as at the centre shows that none of it
    // comes through.
    EXPECT_EQ(At({270, 100}), mixed);
    // At alpha 0 the cover must add nothing, which leaves the pure blue of the lower canvas.
    group->alpha = 0;
    Draw();
    EXPECT_EQ(At({540, 960}), 0x0000FFu);
}

} // namespace
} // namespace mirel::test
