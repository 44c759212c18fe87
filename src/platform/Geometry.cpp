#include "platform/Geometry.h"

#include <algorithm>

namespace engine {

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::FromHex(std::string_view hex)
{
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return {1, 0, 1, 1};
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {1, 0, 1, 1};
        v[i] = hi * 16 + lo;
    }
    return FromRGBA8(v[0], v[1], v[2], v[3]);
}

Color::RGBA8 Color::ToRGBA8() const
{
    auto to8 = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {to8(R), to8(G), to8(B), to8(A)};
}

Affine Affine::Inverse() const
{
    const float det = A * D - B * C;
    if (std::fabs(det) < 1e-12f) return {};
    const float id = 1.0f / det;
    Affine r;
    r.A = D * id;
    r.B = -B * id;
    r.C = -C * id;
    r.D = A * id;
    r.E = -(r.A * E + r.C * F);
    r.F = -(r.B * E + r.D * F);
    return r;
}

}  // namespace engine
