// What outside text looks like in the log: quoted, escaped so that it stays on its line and
// cannot steer a terminal, and cut short; and the last guard on every message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Log.h"

namespace engine {
namespace {

// Two layers are checked. Log::Quote puts quotes round a piece of text, escapes it and cuts it by
// characters; Log::Error and Log::Info escape and bound a whole message by bytes, without adding
// quotes. The quoting tests only compare strings, while the message test changes the log's global
// sinks and has to put them back.
TEST(LogQuote, EscapesWhatCouldBreakALineOrSteerATerminal)
{
    const struct {
        const char* what;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"a plain name", "garden.png", "\"garden.png\""},
        {"empty", "", "\"\""},
        {"a forged log line", "a.png\n2026-03-05 14:07:09 [error] forged",
         "\"a.png\\n2026-03-05 14:07:09 [error] forged\""},
        {"carriage return and tab", "a\rb\tc", "\"a\\rb\\tc\""},
        {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"a terminal colour", "\x1b[31mred", "\"\\x1b[31mred\""},
        {"a NUL byte", std::string("a\0b", 3), "\"a\\x00b\""},
        {"DEL", "a\x7f", "\"a\\x7f\""},
        {"a C1 control (CSI)",
         "a\xC2\x9B"
         "31m",
         "\"a\\u009b31m\""},
        {"a byte that is not UTF-8", "a\xFFz", "\"a\\xffz\""},
        {"UTF-8 cut short", "a\xE2\x82", "\"a\\xe2\\x82\""},
        {"an overlong encoding", "\xC0\xAF", "\"\\xc0\\xaf\""},
        {"letters of other languages stay", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2\""},
        {"a no-break space stays", "a\xC2\xA0z", "\"a\xC2\xA0z\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Quote(c.text), c.quoted) << c.what;
}

TEST(LogQuote, CutsLongTextAfterTwoHundredCharactersWithAnEllipsisAndTheWholeLength)
{
    const std::string exact(Log::MaxQuotedChars, 'a');
    EXPECT_EQ(Log::Quote(exact), "\"" + exact + "\"") << "200 characters are kept whole";

    const std::string huge(300000, 'a');
    // The closing quote stands before the ellipsis, and the length given is that of the uncut
    // input.
    EXPECT_EQ(Log::Quote(huge), "\"" + exact + "\"\u2026 (300000 bytes in all)");

    // Characters, not bytes, and never half a character: 250 two-byte letters keep 200 whole ones.
    std::string accents;
    for (int i = 0; i < 250; ++i) accents += "\xC3\xA9";
    std::string kept;
    for (int i = 0; i < 200; ++i) kept += "\xC3\xA9";
    EXPECT_EQ(Log::Quote(accents), "\"" + kept + "\"\u2026 (500 bytes in all)");

    // An escape counts as the one character it stands for.
    const std::string newlines(300, '\n');
    const std::string quoted = Log::Quote(newlines);
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    // Position 0 is the opening quote and each escape takes two characters, so the 200th begins at
    // 1 + 199 * 2 = 399, directly before the closing quote.
    EXPECT_EQ(quoted.rfind("\\n\"\u2026"), 1 + 199 * 2) << quoted.substr(0, 40);
}

TEST(LogMessages, EveryMessageStaysOneLineOfBoundedLength)
{
    auto sink = std::make_shared<CapturingLogSink>();
    Log::AddSink(sink);
    Log::SetStandardErrorEnabled(false);
    Log::Error("first\nsecond [error] forged\r\x1b[2J");
    Log::Info(std::string(1 << 20, 'x'));
    Log::Info("an ordinary line, caf\xC3\xA9");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // later tests with this sink and no standard error.
    Log::SetStandardErrorEnabled(true);
    Log::RemoveSink(sink);

    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Message, "first\\nsecond [error] forged\\r\\x1b[2J");
    // The 3 spare bytes are the ellipsis, which takes three in UTF-8. The lower bound shows that
    // the cut keeps nearly the full allowance.
    EXPECT_LE(lines[1].Message.size(), Log::MaxMessageBytes + 3);
    EXPECT_GE(lines[1].Message.size(), Log::MaxMessageBytes - 3);
    EXPECT_TRUE(lines[1].Message.ends_with("\u2026"));
    EXPECT_EQ(lines[2].Message, "an ordinary line, caf\xC3\xA9") << "nothing to mend: passed as it is";
}

}  // namespace
}  // namespace engine
