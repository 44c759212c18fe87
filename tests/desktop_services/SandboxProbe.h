// SandboxProbe: this test program started as a helper that enters the sandbox and then tries one
// thing, so that a test sees what the kernel lets a helper do:
//   PROGRAM --sandbox-probe NETWORK(0|1) HEADROOM_MIB WHAT [ARGUMENT]
// It answers on standard output with one line: "ok", or "errno N" for a call that failed (or
// "state ..." for `state`); some probes never answer (they loop, flood or crash: the runner's
// business).
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/desktop/services/Sandbox.h"

namespace desktoptest {

class SandboxProbe {
public:
    static constexpr std::string_view Flag = "--sandbox-probe";

    static bool Requested(int argc, char** argv) { return argc > 1 && std::string_view(argv[1]) == Flag; }

    // Ends the process (_exit: no exit handler, such as a sanitizer's leak check, runs in there).
    [[noreturn]] static void Run(int argc, char** argv)
    {
        const int code = Probe(argc, argv);
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }

private:
    static int Probe(int argc, char** argv)
    {
        if (argc < 5) return 2;
        engine::SandboxPolicy policy;
        policy.Network = std::string_view(argv[2]) == "1";
        policy.AddressSpaceHeadroomBytes = std::strtoull(argv[3], nullptr, 10) << 20;
        policy.MaxFileBytes = 1 << 20;
        policy.CpuSeconds = 60;
        const engine::SandboxState state = engine::EnterSandbox(policy);
        const std::string_view what = argv[4];
        const char* argument = argc > 5 ? argv[5] : "";
        if (what == "state")
            return Say("state " + state.Describe() + "; " + Status("NoNewPrivs") + "; " + Status("Seccomp"));
        if (what == "create") return Result(::open(argument, O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        if (what == "append") return Result(::open(argument, O_WRONLY | O_APPEND | O_CLOEXEC));
        if (what == "remove") return Result(::unlink(argument));
        if (what == "exec") {
            char* const args[] = {const_cast<char*>("/bin/true"), nullptr};
            ::execv("/bin/true", args);
            return Result(-1);
        }
        if (what == "fork") {
            const pid_t child = ::fork();
            if (child == 0) ::_exit(0);
            if (child > 0) ::waitpid(child, nullptr, 0);
            return Result(child);
        }
        if (what == "thread") {
            pthread_t thread;
            const int rc = ::pthread_create(
                &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
            if (rc == 0) ::pthread_join(thread, nullptr);
            errno = rc;
            return Result(rc == 0 ? 0 : -1);
        }
        if (what == "socket") return Result(::socket(std::atoi(argument), SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (what == "signal-parent") return Result(::kill(::getppid(), 0));
        if (what == "allocate") {  // MiB, touched
            const size_t bytes = std::strtoull(argument, nullptr, 10) << 20;
            void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED) return Result(-1);
            std::memset(block, 1, bytes);
            return Result(0);
        }
        if (what == "echo") {  // standard input to standard output, chatter, then a verdict
            char buffer[4096];
            for (ssize_t n; (n = ::read(0, buffer, sizeof buffer)) > 0;)
                if (::write(1, buffer, static_cast<size_t>(n)) != n) return 1;
            std::fputs("a library's warning\nanother one\nthe verdict", stderr);
            return 0;
        }
        if (what == "spin") Spin();
        if (what == "quiet-spin") {  // closes its pipes first: only its end can tell the runner
            ::close(1);
            ::close(2);
            Spin();
        }
        if (what == "flood") {
            const std::string block(65536, 'x');
            for (;;)
                if (::write(1, block.data(), block.size()) < 0) return 1;
        }
        if (what == "abort") std::abort();  // a crash, as a sanitizer's own handler ends one too
        if (what == "exit") return std::atoi(argument);
        return 2;
    }
    [[noreturn]] static void Spin()
    {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1UL;
    }
    static int Say(const std::string& line)
    {
        std::printf("%s\n", line.c_str());
        return 0;
    }
    static int Result(long rc) { return Say(rc >= 0 ? std::string("ok") : "errno " + std::to_string(errno)); }
    static std::string Status(std::string_view field)  // "NoNewPrivs:\t1" from /proc/self/status
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field, 0) == 0) {
                std::string value = line.substr(field.size() + 1);
                value.erase(0, value.find_first_not_of(" \t"));
                return std::string(field) + " " + value;
            }
        return std::string(field) + " ?";
    }
};

}  // namespace desktoptest
