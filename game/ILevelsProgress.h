#pragma once
// The star store of the level map. Every star read and write of the module goes through the one
// instance held by LevelsMap, which the app may replace.
namespace Match3 {

class ILevelsProgress {
public:
    virtual ~ILevelsProgress() = default;
    virtual int LoadLevelStarsCount(int level) = 0;
    virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
    virtual void ClearLevelProgress(int level) = 0;
};

// The module's own store: stars in the device's preferences ("Level.<n>.StarsCount").
class PlayerPrefsLevelsProgress : public ILevelsProgress {
public:
    int LoadLevelStarsCount(int level) override;
    void SaveLevelStarsCount(int level, int starsCount) override;
    void ClearLevelProgress(int level) override;
};

} // namespace Match3
