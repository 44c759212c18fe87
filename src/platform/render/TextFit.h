// TextFit: the sizes of type that fit a label's rect. Pure arithmetic over a measuring
// function, so it is tested without a font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextExtent {
    int W = 0;
    int H = 0;
};

// The pixel size to render at: `requestedPx` when the text fits `boxW` x `boxH` (or when
// `shrinkToFit` is off), else the largest size, not below `minPx`, whose measured extent fits.
// `measure(px)` gives the extent of the whole text at that size.
int FitPixelSize(int requestedPx, int boxW, int boxH, bool shrinkToFit,
                 const std::function<TextExtent(int px)>& measure, int minPx = 6);

// Splits at '\n' (the label's own line breaks); a trailing '\n' makes an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Breaks `text` at spaces into lines whose measured width is at most `boxW` (a word wider than
// that stands on a line of its own); existing line breaks are kept.
std::string WrapToWidth(std::string_view text, int boxW, const std::function<int(std::string_view line)>& width);

// The size and text to render a label at, allowing line breaks at spaces: when breaking lets
// the text fit at a larger size than shrinking it on one line does, the broken text and that
// size. `measure(text, px)` gives the extent of a (possibly multi-line) text.
struct WrappedFit {
    std::string Text;
    int Px = 0;
};
WrappedFit FitWrapped(std::string_view text, int requestedPx, int boxW, int boxH, bool shrinkToFit,
                      const std::function<TextExtent(std::string_view text, int px)>& measure, int minPx = 6);

// Breaks `text` into lines of at most `maxChars` characters at spaces (words longer than that
// stand on a line of their own); existing line breaks are kept.
std::string WrapWords(std::string_view text, size_t maxChars);

}  // namespace engine
