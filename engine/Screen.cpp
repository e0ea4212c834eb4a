/*
 * Keeps one screen size for the whole process, 1080 by 1920 until SetResolution replaces it; both
 * getters read it through S().
 */
#include "engine/Screen.h"

#include "engine/Reset.h"

namespace engine {
namespace {
struct Size {
    int width = 1080;
    int height = 1920;
};
Size& S() {
    static ResetStatic<Size> size;
    return size.Get();
}
} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetResolution(int width, int height) {
    S().width = width;
    S().height = height;
}

} // namespace engine
