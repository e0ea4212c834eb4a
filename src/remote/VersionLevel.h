#pragma once
// The version of the level pack last requested, in the plain preference "LevelsPackVersionCode".
namespace Kovalto {

class VersionLevel {
public:
    static constexpr const char* kKey = "LevelsPackVersionCode";
    static int levelsPackVersionCode();
    static void levelsPackVersionCode(int value);
};

} // namespace Kovalto
