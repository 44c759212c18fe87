// Waits until the program behind an X11 window has read everything sent to it before: sends the
// window the _NET_WM_PING a window manager sends (SDL answers it while it reads its events, on
// the root window) and waits for the answer. The e2e scripts ping after every click and key:
// by the last answer the program has also run the frame that took them, so what they changed
// is stored and drawn, however slow the machine is.
// Usage: x11_ping_window WINDOW_ID [SECONDS]   (decimal or 0x hex; gives up after SECONDS, 60)
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

bool failed = false;
int OnError(Display*, XErrorEvent*)
{
    failed = true;  // the window is gone: no answer will come
    return 0;
}

bool IsAnswer(const XEvent& e, Atom protocols, Atom ping, Window window, long tag)
{
    return e.type == ClientMessage && e.xclient.message_type == protocols && e.xclient.format == 32 &&
           static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[2] == static_cast<long>(window) &&
           e.xclient.data.l[3] == tag;
}

// One ping and its answer, or false once `deadline` has passed.
bool Ping(Display* display, Window window, long tag, std::chrono::steady_clock::time_point deadline)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(window);
    event.xclient.data.l[3] = tag;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    while (!failed) {
        while (XPending(display)) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (IsAnswer(answer, protocols, ping, window, tag)) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW_ID [SECONDS]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_ping_window: no display\n");
        return 1;
    }
    XSetErrorHandler(OnError);
    const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = argc == 3 ? std::atof(argv[2]) : 60.0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);  // where the answers go

    // The first answer comes from the read that took everything sent before it; the next ones
    // from later reads, after the frame that handled them (a read that is still emptying the
    // queue when a second ping arrives answers that one too, so a third one follows).
    const long tag = static_cast<long>(getpid()) * 4;
    bool answered = true;
    for (long round = 0; round < 3 && answered; ++round) answered = Ping(display, window, tag + round, deadline);
    if (!answered) std::fprintf(stderr, "x11_ping_window: window %s did not answer\n", argv[1]);
    XCloseDisplay(display);
    return answered ? 0 : 1;
}
