// How the page's keys reach the engine: a frame's worth at a time, at most one change of each key
// a frame, in the order they came.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/web/KeyQueue.h"

namespace {

using engine::FrameInput;
using engine::InputState;
namespace Key = engine::Key;
using engine::KeyEvent;
using engine::KeyQueue;

// Keys by one letter: E Escape, B Backspace, C left Ctrl, and the letters a, b, c.
int CodeOf(char name)
{
    switch (name) {
        case 'E':
            return Key::Escape;
        case 'B':
            return Key::Backspace;
        case 'C':
            return Key::LeftCtrl;
        default:
            return name;
    }
}

char NameOf(int code)
{
    switch (code) {
        case Key::Escape:
            return 'E';
        case Key::Backspace:
            return 'B';
        case Key::LeftCtrl:
            return 'C';
        default:
            return static_cast<char>(code);
    }
}

// "E+ E-": Escape down, then up. The frames come back joined by " | ".
std::string Frames(const std::string& events)
{
    KeyQueue queue;
    std::istringstream in(events);
    for (std::string e; in >> e;) queue.Push({e[1] == '+', CodeOf(e[0])});
    std::string out;
    while (!queue.Empty()) {
        std::vector<KeyEvent> frame;
        queue.TakeFrame(frame);
        if (!out.empty()) out += " |";
        for (const KeyEvent& k : frame) out += std::string(" ") + NameOf(k.Code) + (k.Down ? '+' : '-');
    }
    return out.empty() ? out : out.substr(1);
}

TEST(KeyQueue, EachFrameChangesAKeyAtMostOnceAndKeepsTheOrder)
{
    const struct {
        const char* events;
        const char* frames;
    } cases[] = {
        {"", ""},
        {"E+ E-", "E+ | E-"},  // a back gesture: Escape held for a frame
        {"B+ B- B+ B- B+ B- B+ B-", "B+ | B- | B+ | B- | B+ | B- | B+ | B-"},
        {"a+ b+ a- b-", "a+ b+ | a- b-"},    // other keys share a frame
        {"a+ a- b+ b-", "a+ | a- b+ | b-"},  // b waits behind the a that waited
        {"C+ c+ C- c-", "C+ c+ | C- c-"},    // Ctrl is still held when c goes down
    };
    for (const auto& c : cases) EXPECT_EQ(Frames(c.events), c.frames) << c.events;
}

TEST(KeyQueue, TheEngineCountsEveryPressAndSeesABackGesturesEscapeHeld)
{
    KeyQueue queue;
    for (int i = 0; i < 4; ++i) {
        queue.Push({true, Key::Backspace});
        queue.Push({false, Key::Backspace});
    }
    queue.Push({true, Key::Escape});
    queue.Push({false, Key::Escape});
    queue.Push({true, -1});  // not a key: dropped
    InputState input;
    int presses = 0;
    bool escapeHeld = false;
    while (!queue.Empty()) {
        FrameInput frame;
        queue.TakeFrame(frame.Keys);
        input.BeginFrame(frame);
        presses += input.GetKeyDown(Key::Backspace) ? 1 : 0;
        escapeHeld = escapeHeld || input.GetKey(Key::Escape);
    }
    EXPECT_EQ(presses, 4);
    EXPECT_TRUE(escapeHeld);
    EXPECT_FALSE(input.GetKey(Key::Escape));  // and released after
}

}  // namespace
