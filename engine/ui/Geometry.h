/*
 * Plain value types with constexpr arithmetic and comparison, plus three float helpers for
 * clamping, blending and stepping. Equality compares floats exactly, so computed values that
 * differ by a rounding error are unequal.
 */
#pragma once
// Small value types the UI widgets hold: points, sizes, colours, rectangles and rotations.
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
};

struct Quaternion {
    // The defaults form the identity rotation, not an all-zero quaternion.
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Rotation about z by `degrees` (the only rotation flat UI uses).
    static Quaternion AroundZ(float degrees) {
        // A quaternion stores the half angle, hence 360 rather than 180: 90 degrees gives about
        // 0.785 radians, and z and w both near 0.707.
        float h = degrees * 3.14159265358979f / 360.0f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

struct Color {
    // A default colour is opaque white, which leaves a tinted picture unchanged.
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
};

// NaN fails both comparisons and is returned as it is.
inline float Clamp01(float v) {
    return v < 0 ? 0.f : (v > 1 ? 1.f : v);
}
// `t` is clamped, so the result doesn't run past either end: from 10 to 20 with t = 1.5 gives 20.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target when it is within reach prevents overshoot: from 0 to 10 in steps of 3
    // gives 3, 6, 9, 10. A negative `maxDelta` moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

} // namespace engine
