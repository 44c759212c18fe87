#include "platform/desktop/sdl/QuitSignals.h"

#include <csignal>

namespace engine::QuitSignals {

namespace {
volatile std::sig_atomic_t requested = 0;

void OnQuitSignal(int)
{
    requested = 1;
}
}  // namespace

void Install()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Requested()
{
    return requested != 0;
}

}  // namespace engine::QuitSignals
