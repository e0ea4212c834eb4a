#pragma once
// The device screen's size in pixels (a portrait phone unless the host says otherwise).
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

} // namespace engine
