/*
 * Finds the first svg tag in the text and reads its attributes by plain string search, without an
 * XML parser. SvgSizeOfFile loads the head of a file and hands it to SvgSizeFromText, which tries
 * width and height first and the viewBox only when both are absent. Values become whole pixels
 * rounded up, and one that cannot be used ends in nullopt rather than a guess.
 */
#include "platform/render/SvgSize.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

namespace engine {

namespace {

bool IsNameChar(char c)
{
    // The cast matters: isalnum is undefined for negative values, which UTF-8 bytes are where char
    // is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of attribute `name` inside the tag text, or nullopt.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name)
{
    // A hit counts only as a whole name followed by '=' and a quoted value; otherwise the search
    // resumes one character further on.
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at > 0 && IsNameChar(tag[at - 1])) continue;  // "stroke-width" is not "width"
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char quote = tag[i];
        // The value ends at the same kind of quote that opened it, so it may contain the other
        // kind.
        const size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A positive length in pixels: "512", "512.5", "512px"; anything else is nullopt.
std::optional<double> Pixels(std::string_view value)
{
    value = Trim(value);
    if (value.ends_with("px")) value.remove_suffix(2);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The number must use up the whole value, so "100%" and "10em" fail here. from_chars also
    // reads "nan" and "inf": the negated comparison rejects the first, isfinite the second.
    if (ec != std::errc() || end != value.data() + value.size() || !(v > 0.0) || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The width and height of "minX minY width height" (spaces or commas between).
std::optional<SvgExtent> ViewBoxSize(std::string_view box)
{
    double n[4] = {};
    const char* p = box.data();
    const char* end = box.data() + box.size();
    for (double& v : n) {
        while (p < end && (IsSpace(*p) || *p == ',')) ++p;
        // For "0 0 24.2 16" the four passes give a size of 25 x 16; fewer than four numbers is
        // nullopt.
        const auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc()) return std::nullopt;
        p = next;
    }
    if (!(n[2] > 0.0) || !(n[3] > 0.0) || !std::isfinite(n[2]) || !std::isfinite(n[3])) return std::nullopt;
    return SvgExtent{static_cast<int>(std::ceil(n[2])), static_cast<int>(std::ceil(n[3]))};
}

}  // namespace

std::optional<SvgExtent> SvgSizeFromText(std::string_view svg)
{
    size_t open = svg.find("<svg");
    // Passes over longer element names that merely begin with "svg".
    while (open != std::string_view::npos && open + 4 < svg.size() && !IsSpace(svg[open + 4]) && svg[open + 4] != '>')
        open = svg.find("<svg", open + 4);
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(open + 4, close - open - 4);

    const auto width = Attribute(tag, "width"), height = Attribute(tag, "height");
    if (width && height) {
        const auto w = Pixels(*width), h = Pixels(*height);
        if (!w || !h) return std::nullopt;  // units the rasteriser converts its own way
        return SvgExtent{static_cast<int>(std::ceil(*w)), static_cast<int>(std::ceil(*h))};
    }
    if (width || height) return std::nullopt;  // one of the two: the rasteriser decides
    if (const auto box = Attribute(tag, "viewBox")) return ViewBoxSize(*box);
    return std::nullopt;
}

std::optional<SvgExtent> SvgSizeOfFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(16 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A short file sets the stream's fail state, so gcount, not the stream, tells how much
    // arrived; the unread zero bytes are cut off.
    head.resize(static_cast<size_t>(in.gcount()));
    return SvgSizeFromText(head);
}

}  // namespace engine
