#pragma once
// The chance of an interstitial by game moment: a table of keys with a default for the others.
// Draws come from the engine's random source, seeded once when the client starts (never reseeded
// per draw); the console can fix the next draws.
#include <map>
#include <string>

namespace Kovalto::Ads {

class AdsProbability {
public:
    std::map<std::string, float> dictionaryProbability;
    float defaultProbability = 0;

    explicit AdsProbability(float defaultProbability);
    AdsProbability(std::map<std::string, float> dictionaryProbability, float defaultProbability);

    float GetProbability(const std::string& probabilityKey) const;
    float GetProbability() const;
    // Uniform in [0, 1].
    static float GetRandomNumber();
    // Whether a fresh draw is at most the probability (a draw equal to it shows the ad).
    bool IsShowAd(const std::string& probabilityKey) const;
    bool IsShowAd() const;

    // The next draws, in order, before the random source is used again (console, tests).
    static void QueueDraw(float value);
};

} // namespace Kovalto::Ads
