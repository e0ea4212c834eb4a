#pragma once
// The module's lives counter and gems, kept in plain preferences ("Lifes", "Gems").
namespace Match3 {

class Lives {
public:
    static constexpr int kMax = 5;
    static int Get();           // kMax until first spent
    static bool Spend();        // false when none is left
    static void Add(int count); // up to kMax
    static void Refill();
};

class Gems {
public:
    static int Get();
    static void Add(int count);
    static bool Spend(int count); // false (and nothing spent) when there are too few
};

} // namespace Match3
