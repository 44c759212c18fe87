/*
 * Chooses type sizes and line breaks by trial, asking the caller's measuring function about each
 * candidate. FitWrapped ties the parts together: FitPixelSize first finds the best size without
 * new breaks, then WrapToWidth breaks the text at larger sizes until one fits the box. WrapWords
 * is separate and counts characters instead of measuring. Both wrappers take the existing lines
 * from SplitLines and wrap each by itself.
 */
#include "platform/render/TextFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Characters, not bytes: continuation bytes of UTF-8 do not count.
size_t Utf8Length(std::string_view s)
{
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

int FitPixelSize(int requestedPx, int boxW, int boxH, bool shrinkToFit,
                 const std::function<TextExtent(int px)>& measure, int minPx)
{
    requestedPx = std::max(requestedPx, 1);
    // requestedPx is raised to 1 first because clamp needs its lower bound to be no greater than
    // its upper one.
    minPx = std::clamp(minPx, 1, requestedPx);
    if (!shrinkToFit || boxW <= 0 || boxH <= 0) return requestedPx;
    auto fits = [&](int px) {
        const TextExtent e = measure(px);
        return e.W <= boxW && e.H <= boxH;
    };
    const TextExtent full = measure(requestedPx);
    if (full.W <= boxW && full.H <= boxH) return requestedPx;
    // Type grows nearly linearly with its size: start from the proportional guess, then step
    // down while hinting keeps it a pixel or two too wide, and up while there is room.
    const double ratio = std::min(full.W > 0 ? double(boxW) / full.W : 1.0, full.H > 0 ? double(boxH) / full.H : 1.0);
    // At 40 px, text 200 wide in a box 100 wide gives a ratio of 0.5 and a first guess of 20.
    // Steps down are about 3% and can skip sizes when px is large; the upward loop wins those
    // back.
    int px = std::clamp(static_cast<int>(std::floor(requestedPx * ratio)), minPx, requestedPx);
    while (px > minPx && !fits(px)) px = std::max(minPx, std::min(px - 1, static_cast<int>(px * 0.97)));
    while (px < requestedPx && fits(px + 1)) ++px;
    // When even minPx is too big it is returned all the same, so the result does not prove a fit.
    return px;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. Empty text gives one empty
    // line.
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

std::string WrapWords(std::string_view text, size_t maxChars)
{
    maxChars = std::max<size_t>(maxChars, 1);
    std::string out;
    bool firstLine = true;
    for (std::string_view line : SplitLines(text)) {
        if (!firstLine) out += '\n';
        firstLine = false;
        size_t used = 0;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ') ++i;
            const size_t end = std::min(line.find(' ', i), line.size());
            // Only trailing spaces were left, so there is no word to add.
            if (end == i) break;
            const std::string_view word = line.substr(i, end - i);
            // The 1 is the joining space: with maxChars 10, "hello world" needs 5 + 1 + 5 = 11 and
            // breaks.
            if (used > 0 && used + 1 + Utf8Length(word) > maxChars) {
                out += '\n';
                used = 0;
            } else if (used > 0) {
                out += ' ';
                ++used;
            }
            out += word;
            used += Utf8Length(word);
            i = end;
        }
    }
    return out;
}

std::string WrapToWidth(std::string_view text, int boxW, const std::function<int(std::string_view line)>& width)
{
    std::string out;
    bool firstLine = true;
    for (std::string_view line : SplitLines(text)) {
        if (!firstLine) out += '\n';
        firstLine = false;
        std::string current;
        size_t at = 0;
        while (at <= line.size()) {
            size_t end = line.find(' ', at);
            if (end == std::string_view::npos) end = line.size();
            const std::string_view word = line.substr(at, end - at);
            at = end + 1;
            if (word.empty()) continue;
            std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
            // The first word of a line is taken unmeasured, which is how an overlong word gets its
            // own line and the loop still advances.
            if (current.empty() || width(candidate) <= boxW) {
                current = std::move(candidate);
            } else {
                out += current + '\n';
                current = std::string(word);
            }
        }
        out += current;
    }
    return out;
}

WrappedFit FitWrapped(std::string_view text, int requestedPx, int boxW, int boxH, bool shrinkToFit,
                      const std::function<TextExtent(std::string_view text, int px)>& measure, int minPx)
{
    WrappedFit single{std::string(text),
                      FitPixelSize(
                          requestedPx, boxW, boxH, shrinkToFit, [&](int px) { return measure(text, px); }, minPx)};
    // Wrapping can only help when the size was reduced and there is a space to break at.
    if (single.Px >= requestedPx || text.find(' ') == std::string_view::npos) return single;
    // Larger sizes first: the first that fits once broken into lines wins.
    for (int px = requestedPx; px > single.Px; px -= std::max(1, px / 24)) {
        std::string broken = WrapToWidth(text, boxW, [&](std::string_view line) { return measure(line, px).W; });
        // No line break at this size means there is no wrapped layout to judge.
        if (broken.find('\n') == std::string::npos) continue;
        const TextExtent e = measure(broken, px);
        // Width is checked again because a single long word can exceed boxW even after wrapping.
        if (e.W <= boxW && e.H <= boxH) return {std::move(broken), px};
    }
    return single;
}

}  // namespace engine
