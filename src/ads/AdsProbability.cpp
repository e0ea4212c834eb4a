/*
 * Decides whether to show an ad by comparing a draw with a probability looked up by key. Draws
 * come from a queue of preset values first and from the random source once that is empty.
 */
#include "src/ads/AdsProbability.h"

#include "engine/Random.h"
#include "engine/Reset.h"

#include <deque>

namespace Kovalto::Ads {
namespace {
// One queue serves all tables, so a preset value goes to whichever call draws next.
std::deque<float>& QueuedDraws() {
    static engine::ResetStatic<std::deque<float>> draws;
    return draws.Get();
}
} // namespace

AdsProbability::AdsProbability(float defaultProbability) : defaultProbability(defaultProbability) {}

AdsProbability::AdsProbability(std::map<std::string, float> dictionaryProbability, float defaultProbability)
    : dictionaryProbability(std::move(dictionaryProbability)), defaultProbability(defaultProbability) {}

float AdsProbability::GetProbability(const std::string& probabilityKey) const {
    auto it = dictionaryProbability.find(probabilityKey);
    return it != dictionaryProbability.end() ? it->second : defaultProbability;
}

float AdsProbability::GetProbability() const { return defaultProbability; }

float AdsProbability::GetRandomNumber() {
    auto& queued = QueuedDraws();
    if (!queued.empty()) {
        float draw = queued.front();
        queued.pop_front();
        return draw;
    }
    return engine::Random::value();
}

bool AdsProbability::IsShowAd(const std::string& probabilityKey) const {
    // With a probability of 0.6, a draw of 0.6 shows the ad and 0.61 does not. Each call uses up
    // one draw.
    return GetRandomNumber() <= GetProbability(probabilityKey);
}

bool AdsProbability::IsShowAd() const { return GetRandomNumber() <= GetProbability(); }

void AdsProbability::QueueDraw(float value) { QueuedDraws().push_back(value); }

} // namespace Kovalto::Ads
