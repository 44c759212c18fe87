// A notice's text on its way to the notification service: the rows it comes from may have been
// written by another program, so what reaches the library is well-formed UTF-8, free of control
// characters and of a bounded length; and the presenter says when no service took the notice,
// so that it stays pending. The library is a stand-in of the test's own
// (fake_libnotify/FakeLibnotify.cpp), which checks text as GLib does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "platform/desktop/services/LibnotifyPresenter.h"

namespace desktoptest {
namespace {

using namespace engine;

// Counts characters as the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two
// bytes C3 A9 count as one. The answer is right only for well-formed text, because a stray
// continuation byte would not be counted at all.
size_t Characters(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(FitNoticeText, MakesAnyBytesWellFormedOneLineOrLinesAndShort)
{
    const std::string e = "\xC3\xA9";         // é
    const std::string bad = "\xEF\xBF\xBD";   // U+FFFD
    // One character in three bytes. It counts towards the limit, so a limit of 5 leaves room for
    // four letters and the ellipsis.
    const std::string dots = "\xE2\x80\xA6";  // …
    struct Case {
        const char* what;
        std::string in;
        // A limit in characters, not bytes: four two-byte letters with a limit of 3 come out as
        // two letters and the ellipsis.
        size_t max;
        bool lines;
        std::string out;
    } cases[] = {
        {"plain text passes", "Your FREE gift is ready.", 80, false, "Your FREE gift is ready."},
        {"well-formed UTF-8 passes", "Caf" + e + " \xF0\x9F\x8E\x81", 80, false, "Caf" + e + " \xF0\x9F\x8E\x81"},
        {"a stray continuation byte", "a\x80z", 80, false, "a" + bad + "z"},
        {"a cut sequence at the end", "ab\xE2\x82", 80, false, "ab" + bad + bad},
        {"an overlong slash", "\xC0\xAF", 80, false, bad + bad},
        {"a surrogate", "\xED\xA0\x80", 80, false, bad + bad + bad},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 80, false, bad + bad + bad + bad},
        {"Latin-1 from another program", "caf\xE9", 80, false, "caf" + bad},
        {"control characters become spaces",
         "a\tb\x1b[31mc\x7f"
         "d\xC2\x85"
         "e",
         80, false, "a b [31mc d e"},
        {"a title is one line", "one\ntwo\r\n", 80, false, "one two  "},
        {"a message keeps its line breaks", "one\ntwo", 80, true, "one\ntwo"},
        {"a long text is cut with an ellipsis", "abcdefghij", 5, false, "abcd" + dots},
        {"exactly the limit is not cut", "abcde", 5, false, "abcde"},
        {"the cut never splits a character", e + e + e + e, 3, false, e + e + dots},
        {"a cut after a replaced byte", "\xFF\xFF\xFF\xFF", 3, false, bad + bad + dots},
        {"empty stays empty", "", 5, false, ""},
    };
    // The length is checked apart from the expected text, so a row whose expected text is itself
    // too long fails as well.
    for (const Case& c : cases) {
        EXPECT_EQ(FitNoticeText(c.in, c.max, c.lines), c.out) << c.what;
        EXPECT_LE(Characters(FitNoticeText(c.in, c.max, c.lines)), c.max) << c.what;
    }
    // 1,048,576 letters, far over the limit, must come out at exactly the title's limit with the
    // ellipsis included.
    const std::string megabyte(1 << 20, 'x');
    const std::string fitted = FitNoticeText(megabyte, MaxNoticeTitleChars, false);
    EXPECT_EQ(Characters(fitted), MaxNoticeTitleChars);
    EXPECT_TRUE(fitted.ends_with(dots));
}

// The presenter with the stand-in library in place of libnotify.so.4.
class Presenter : public TempFolderTest {
protected:
    Presenter()
    {
        // Opening a path that is already loaded gives the same library again, so these functions
        // read the state of the copy that a presenter loads from this path in the same process.
        library = ::dlopen(VELKARO_FAKE_LIBNOTIFY, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << ::dlerror();
        // A constructor cannot end the test, so the function pointers stay null here and a test
        // has to assert on library before it calls one of them.
        if (!library) return;
        answer = reinterpret_cast<void (*)(int)>(::dlsym(library, "fake_notify_answer"));
        criticals = reinterpret_cast<int (*)()>(::dlsym(library, "fake_notify_criticals"));
        shownCount = reinterpret_cast<int (*)()>(::dlsym(library, "fake_notify_shown"));
        summary = reinterpret_cast<const char* (*)(int)>(::dlsym(library, "fake_notify_summary"));
        body = reinterpret_cast<const char* (*)(int)>(::dlsym(library, "fake_notify_body"));
        // Begin with a service that takes notices; a test switches to 0 for one that does not
        // answer.
        answer(1);
    }
    ~Presenter() override
    {
        // The fixture is destroyed after the test body's locals, so a presenter made in the test
        // is gone before this handle is closed.
        if (library) ::dlclose(library);
    }
    static Notification Notice(std::string title, std::string message)
    {
        Notification n;
        n.Id = 1;
        n.Title = std::move(title);
        n.Message = std::move(message);
        return n;
    }
    void* library = nullptr;
    void (*answer)(int) = nullptr;
    int (*criticals)() = nullptr;
    int (*shownCount)() = nullptr;
    const char* (*summary)(int) = nullptr;
    const char* (*body)(int) = nullptr;
};

TEST_F(Presenter, HandsOnlyFittedTextToTheLibraryAndSaysWhetherTheServiceTookIt)
{
    ASSERT_NE(library, nullptr);
    LibnotifyPresenter presenter("Velkaro", folder, {VELKARO_FAKE_LIBNOTIFY});

    // The test's stand-in counts what GLib would assert on.
    const std::string notUtf8 = "Velkaro \xFF\xFE level \xC0\xAF";
    const std::string huge(1 << 20, 'L');
    EXPECT_EQ(presenter.Show(Notice(notUtf8, "Level 12: It starts with CA***")), ShowOutcome::Shown);
    // The stray byte comes after a megabyte of text, so the message has to be both repaired and
    // cut.
    EXPECT_EQ(presenter.Show(Notice(huge, huge + "\x80")), ShowOutcome::Shown);
    EXPECT_EQ(criticals(), 0) << "nothing that is not UTF-8 reached the library";
    EXPECT_EQ(shownCount(), 2);
    // Each of the four bad bytes (FF, FE, C0, AF) becomes its own U+FFFD, and the good text
    // between them is untouched.
    EXPECT_EQ(std::string(summary(0)), "Velkaro \xEF\xBF\xBD\xEF\xBF\xBD level \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(std::string(body(0)), "Level 12: It starts with CA***");
    EXPECT_EQ(Characters(summary(1)), MaxNoticeTitleChars);
    EXPECT_EQ(Characters(body(1)), MaxNoticeMessageChars);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Notification shown"));
    // Size is in bytes here. The megabyte notice has been logged by now, so its text must have
    // been shortened for the log too.
    for (const auto& line : log->Lines()) EXPECT_LT(line.Message.size(), 1000u) << "the log is not flooded either";

    answer(0);  // the library is there, the service does not answer
    // NotShown, not OnlyLogged: the library loaded, so a later try may succeed and the scheduler
    // keeps such a notice pending.
    EXPECT_EQ(presenter.Show(Notice("Velkaro", "Your FREE gift is ready.")), ShowOutcome::NotShown);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Notification not shown (no desktop notification service"));
}

TEST(PresenterWithoutLibrary, OnlyLogsAndSaysSoForGood)
{
    LibnotifyPresenter presenter("Velkaro", {}, {"libvelkaro-no-such-notify.so.4"});
    Notification n;
    n.Title = "Velkaro";
    n.Message = "Your FREE gift is ready.";
    EXPECT_EQ(presenter.Show(n), ShowOutcome::OnlyLogged);
    // Having no presenter at all gives the same answer as a presenter without its library, so a
    // caller can treat both alike.
    EXPECT_EQ(ShowOrLog(nullptr, n), ShowOutcome::OnlyLogged);
}

}  // namespace
}  // namespace desktoptest
