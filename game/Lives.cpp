/*
 * Keeps two counters in PlayerPrefs and reads them afresh on each call, so nothing is cached. Gems
 * have a floor of 0 but no cap.
 */
#include "game/Lives.h"

#include "engine/PlayerPrefs.h"

#include <algorithm>

namespace Match3 {

int Lives::Get() {
    return engine::PlayerPrefs::GetInt("Lifes", kMax);
}

bool Lives::Spend() {
    int lives = Get();
    if (lives <= 0) return false;
    engine::PlayerPrefs::SetInt("Lifes", lives - 1);
    return true;
}

void Lives::Add(int count) {
    // From 4, adding 3 stores 5; a negative count stops at 0.
    engine::PlayerPrefs::SetInt("Lifes", std::clamp(Get() + count, 0, kMax));
}
void Lives::Refill() {
    engine::PlayerPrefs::SetInt("Lifes", kMax);
}

int Gems::Get() {
    return engine::PlayerPrefs::GetInt("Gems", 0);
}
void Gems::Add(int count) {
    engine::PlayerPrefs::SetInt("Gems", std::max(0, Get() + count));
}

bool Gems::Spend(int count) {
    // A negative price is refused, since subtracting it would add gems.
    if (count < 0 || Get() < count) return false;
    engine::PlayerPrefs::SetInt("Gems", Get() - count);
    return true;
}

} // namespace Match3
