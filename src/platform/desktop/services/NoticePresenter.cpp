/*
 * Stands between a stored notice and whatever shows it. ShowOrLog calls the presenter and turns a
 * missing one or an exception into a ShowOutcome, so callers have one result to act on.
 * FitNoticeText walks the text one UTF-8 sequence at a time through DecodeUtf8, replacing what is
 * malformed or a control character and counting characters, not bytes, towards the cap.
 */
#include "platform/desktop/services/NoticePresenter.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/services/StoredNotice.h"

namespace engine {

ShowOutcome ShowOrLog(NoticePresenter* presenter, const Notification& notice)
{
    // A lambda, so the description is built only on the paths that log it.
    const auto what = [&] { return NoticeTable::Describe(notice); };
    if (!presenter) {
        Log::Info("Notification due, no way to show it: " + what());
        return ShowOutcome::OnlyLogged;
    }
    try {
        return presenter->Show(notice);
    } catch (const std::exception& e) {
        Log::Error("Notification " + what() + " not shown: " + e.what());
    } catch (...) {
        Log::Error("Notification " + what() + " not shown");
    }
    // Both catch blocks end up here, which keeps the notice pending for another try.
    return ShowOutcome::NotShown;
}

namespace {

// The code point of the well-formed UTF-8 sequence at `text[at]`, and its length in `length`;
// length 0 when the byte there starts none (overlong forms, surrogates and values beyond
// U+10FFFF are not well-formed).
uint32_t DecodeUtf8(std::string_view text, size_t at, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // The caller must pass an `at` inside the text; only the bytes after the first are checked
    // against its end.
    const uint8_t lead = byte(at);
    length = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    size_t n = 0;
    // `min` is the smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    uint32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 80 A6 goes from 0x2 to 0x80 to 0x2026.
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    length = n;
    return cp;
}

bool IsControl(uint32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string FitNoticeText(std::string_view text, size_t maxChars, bool keepLineBreaks)
{
    static constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD
    static constexpr std::string_view Ellipsis = "\xE2\x80\xA6";     // U+2026
    std::string out;
    out.reserve(std::min(text.size(), maxChars * 4));
    size_t chars = 0;
    for (size_t at = 0; at < text.size();) {
        // Tested only while text remains, so a text of exactly maxChars comes out uncut. With a
        // cap of 3, "abc" stays and "abcd" becomes "ab…".
        if (chars == maxChars) {
            // The last character makes room for the ellipsis: cut at its first byte (UTF-8
            // continuation bytes are 10xxxxxx).
            size_t cut = out.empty() ? 0 : out.size() - 1;
            while (cut > 0 && (static_cast<uint8_t>(out[cut]) & 0xC0) == 0x80) --cut;
            out.resize(cut);
            out += Ellipsis;
            return out;
        }
        size_t length = 0;
        const uint32_t cp = DecodeUtf8(text, at, length);
        if (length == 0) {
            out += Replacement;
            // Moving on by a single byte lets decoding resume at the next valid lead byte. A
            // three-byte sequence cut off after two gives two replacement characters.
            at += 1;
        } else if (cp == '\n' && keepLineBreaks) {
            out += '\n';
            at += length;
        } else if (IsControl(cp)) {
            out += ' ';
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
        ++chars;
    }
    return out;
}

}  // namespace engine
