// Geometry: points, colours and the 2D affine transform used for layout, drawing and taps.
//
// Layout units: the canvas is 1080 x 1920 units, x to the right, y UP (so a child placed at
// y = -50 sits below its anchor). Angles are degrees, positive counter-clockwise as seen.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float X = 0.0f;
    float Y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.X + b.X, a.Y + b.Y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.X - b.X, a.Y - b.Y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.X * s, a.Y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

// A colour as four fractions from 0 to 1.
struct Color {
    float R = 1.0f;
    float G = 1.0f;
    float B = 1.0f;
    float A = 1.0f;

    static constexpr Color FromRGBA8(int r, int g, int b, int a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    struct RGBA8 {
        int R, G, B, A;
        friend bool operator==(RGBA8, RGBA8) = default;
    };
    // Each channel rounded to the nearest of 0..255.
    RGBA8 ToRGBA8() const;

    Color WithAlpha(float a) const { return {R, G, B, a}; }
    friend bool operator==(Color, Color) = default;
};

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace Colors

// Row-major 2x3 affine matrix: [A C E; B D F] maps (x, y) to (A x + C y + E, B x + D y + F).
struct Affine {
    float A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(float degrees)
    {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float c = std::cos(r), s = std::sin(r);
        return {c, s, -s, c, 0, 0};
    }
    Vec2 Apply(Vec2 p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    // The inverse; the identity when the matrix is singular (a node scaled to zero).
    Affine Inverse() const;
    // (this * o) applies o first, then this.
    Affine operator*(const Affine& o) const
    {
        return {A * o.A + C * o.B, B * o.A + D * o.B,     A * o.C + C * o.D,
                B * o.C + D * o.D, A * o.E + C * o.F + E, B * o.E + D * o.F + F};
    }
    friend bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace engine
