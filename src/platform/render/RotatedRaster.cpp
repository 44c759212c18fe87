#include "platform/render/RotatedRaster.h"

#if defined(__SSE2__) && !defined(VELKARO_SCALAR_PIXELS)
#include <emmintrin.h>
#define VELKARO_SSE2_PIXELS 1
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {
constexpr int Shift = 16;  // source coordinates in 16.16 fixed point
constexpr double One = 65536.0;

// Two premultiplied pixels mixed: f / 256 of b, channel by channel (two at a time).
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t f)
{
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// d * f / 255 for each channel of a premultiplied pixel (two at a time), f in 0..255.
inline uint32_t Scale(uint32_t d, uint32_t f)
{
    uint32_t rb = (d & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// A premultiplied pixel drawn with a colour and alpha modulation.
inline uint32_t Modulated(uint32_t p, Modulation m)
{
    auto channel = [](uint32_t c, uint32_t f) { return (c * f + 32512u) / 65025u; };  // f up to 255 * 255
    const uint32_t a = m.A;
    return (channel(p >> 24, 255u * a) << 24) | (channel((p >> 16) & 255, m.R * a) << 16) |
           (channel((p >> 8) & 255, m.G * a) << 8) | channel(p & 255, m.B * a);
}

// The source's four pixels around a sample (p[0], p[1] and the two `pitch` words below) mixed
// by the sample's fractions (0..255 of the next pixel), and a premultiplied pixel laid over
// another. The same arithmetic two ways: SSE2 (every x86-64 machine) and plain words.
#if VELKARO_SSE2_PIXELS
inline uint32_t Bilinear(const uint32_t* p, int pitch, uint32_t fu, uint32_t fv)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    // Each row's two pixels as eight 16-bit channels, mixed down the column, then across.
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)), zero);
    const __m128i down =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fv))),
                                                   _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fv)))),
                                     half),
                       8);
    const short l = static_cast<short>(256 - fu), r = static_cast<short>(fu);
    __m128i across = _mm_mullo_epi16(down, _mm_set_epi16(r, r, r, r, l, l, l, l));
    across = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), half), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(across, zero)));
}

inline uint32_t Over(uint32_t top, uint32_t under)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i d = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(under)), zero),
                                _mm_set1_epi16(static_cast<short>(255 - (top >> 24))));
    d = _mm_add_epi16(d, _mm_set1_epi16(128));
    d = _mm_srli_epi16(_mm_add_epi16(d, _mm_srli_epi16(d, 8)), 8);
    return top + static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(d, zero)));
}
#else
inline uint32_t Bilinear(const uint32_t* p, int pitch, uint32_t fu, uint32_t fv)
{
    return Mix(Mix(p[0], p[1], fu), Mix(p[pitch], p[pitch + 1], fu), fv);
}

inline uint32_t Over(uint32_t top, uint32_t under)
{
    return top + Scale(under, 255 - (top >> 24));
}
#endif

// One row's span of window pixels, x from `first` to `last`, the sample at (u, v) in 16.16
// moving by (du, dv) a pixel; the painted columns widen [left, right]. Plain: drawn as it is.
template <bool Plain>
void PaintSpan(const uint32_t* source, int pitch, uint32_t* row, int first, int last, int32_t u, int32_t v, int32_t du,
               int32_t dv, int32_t maxU, int32_t maxV, Modulation mod, int& left, int& right)
{
    for (int x = first; x <= last; ++x, u += du, v += dv) {
        const int32_t uu = std::clamp(u, 0, maxU), vv = std::clamp(v, 0, maxV);
        const uint32_t* p = source + (vv >> 16) * pitch + (uu >> 16);
        if ((p[0] | p[1] | p[pitch] | p[pitch + 1]) == 0) continue;
        uint32_t top = Bilinear(p, pitch, static_cast<uint32_t>(uu >> 8) & 0xFF, static_cast<uint32_t>(vv >> 8) & 0xFF);
        if constexpr (!Plain) top = Modulated(top, mod);
        const uint32_t a = top >> 24;
        if (a == 0) continue;
        row[x] = a == 255 ? top : Over(top, row[x]);
        left = std::min(left, x);
        right = std::max(right, x);
    }
}

// The indices i (whole pixels) for which p0 + i * dp lies within [0, limit].
void Within(double p0, double dp, double limit, double& lo, double& hi)
{
    if (std::fabs(dp) < 1e-12) {
        if (p0 < 0 || p0 > limit) hi = lo - 1;
        return;
    }
    double a = (0 - p0) / dp, b = (limit - p0) / dp;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, std::ceil(a - 1e-9));
    hi = std::min(hi, std::floor(b + 1e-9));
}
}  // namespace

RotationSource::RotationSource(const std::vector<uint32_t>& argb, int w, int h)
{
    if (w <= 0 || h <= 0 || argb.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    width = w;
    height = h;
    const int pw = w + 3;
    padded.assign(static_cast<size_t>(pw) * static_cast<size_t>(h + 3), 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * w + x];
            const uint32_t a = p >> 24;
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            padded[static_cast<size_t>(y + 1) * pw + (x + 1)] =
                (a << 24) | (pre((p >> 16) & 255) << 16) | (pre((p >> 8) & 255) << 8) | pre(p & 255);
            if (a == 0) continue;
            const float dx = x + 0.5f - w * 0.5f, dy = y + 0.5f - h * 0.5f;
            theReach = std::max(theReach, dx * dx + dy * dy);
        }
    // A sample within a pixel (either way) of a painted pixel's centre takes some of it.
    theReach = std::sqrt(theReach) + 1.5f;
}

PixelRect RotationSource::PaintOver(const Placement& at, PixelRect box, Modulation mod, uint32_t* target,
                                    int pitch) const
{
    if (Empty() || box.Empty() || at.W <= 0 || at.H <= 0 || !target) return {};
    const double radians = at.Angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double sx = width / static_cast<double>(at.W), sy = height / static_cast<double>(at.H);
    // A window pixel's centre, turned back about the placement's centre and scaled into the
    // source, in the padded source's pixel-centre coordinates (the border adds one).
    const double du = c * sx, dv = -s * sy;  // per pixel along a row
    const int source = width + 3;
    const bool plain = mod.R == 255 && mod.G == 255 && mod.B == 255 && mod.A == 255;
    const int64_t stepU = std::llround(du * One), stepV = std::llround(dv * One);
    const int64_t maxU = static_cast<int64_t>(width + 1) << Shift, maxV = static_cast<int64_t>(height + 1) << Shift;
    const uint32_t* data = padded.data();
    // Nothing is painted outside the circle the picture reaches at any angle: each row keeps to
    // its chord.
    const double reach =
        theReach * std::max(at.W / static_cast<double>(width), at.H / static_cast<double>(height)) + 1.0;
    int top = -1, bottom = -1, left = box.X + box.W, right = -1;
    for (int y = box.Y; y < box.Y + box.H; ++y) {
        // From the window's column 0 of this row, so that a pixel gets the same sample whatever
        // box it is asked for in.
        const double dy = y + 0.5 - at.CenterY;
        const double dx0 = 0.5 - at.CenterX;
        const double u0 = (c * dx0 + s * dy) * sx + width * 0.5 + 0.5;
        const double v0 = (-s * dx0 + c * dy) * sy + height * 0.5 + 0.5;
        if (std::fabs(dy) > reach) continue;
        const double chord = std::sqrt(reach * reach - dy * dy);
        double lo = std::max<double>(box.X, std::floor(at.CenterX - chord)),
               hi = std::min<double>(box.X + box.W - 1, std::ceil(at.CenterX + chord));
        Within(u0, du, width + 1, lo, hi);  // from half a pixel before the first to half after the last
        Within(v0, dv, height + 1, lo, hi);
        if (lo > hi) continue;
        const int first = static_cast<int>(lo), last = static_cast<int>(hi);
        // The span keeps every sample inside the padded source; the clamps (here and in the span)
        // only catch a rounding step past its edge.
        const int64_t u64 = std::llround(u0 * One) + first * stepU, v64 = std::llround(v0 * One) + first * stepV;
        const int32_t u = static_cast<int32_t>(std::clamp<int64_t>(u64, 0, maxU));
        const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(v64, 0, maxV));
        const int32_t du32 = static_cast<int32_t>(stepU), dv32 = static_cast<int32_t>(stepV);
        const int32_t hiU = static_cast<int32_t>(maxU), hiV = static_cast<int32_t>(maxV);
        uint32_t* row = target + static_cast<ptrdiff_t>(y) * pitch;
        int rowLeft = last + 1, rowRight = -1;
        if (plain)
            PaintSpan<true>(data, source, row, first, last, u, v, du32, dv32, hiU, hiV, mod, rowLeft, rowRight);
        else
            PaintSpan<false>(data, source, row, first, last, u, v, du32, dv32, hiU, hiV, mod, rowLeft, rowRight);
        if (rowRight < 0) continue;
        left = std::min(left, rowLeft);
        right = std::max(right, rowRight);
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace engine
