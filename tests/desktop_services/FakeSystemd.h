// FakeSystemd: `systemd-run` and `systemctl` of the test's own, alone on PATH while it lives
// (the real ones are never reached): small shell scripts that record every call, one argument a
// line, and answer as told: succeed; fail as systemd-run does without a user session; say the
// unit's name is taken (the first time only, or every time); hang; wait until the test releases
// them; or be missing altogether (systemctl is still there, to show that nothing more is asked).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace desktoptest {

class FakeSystemd {
public:
    enum class Run { Succeeds, Fails, TakenOnce, AlwaysTaken, Hangs, WaitsForRelease, Missing };

    FakeSystemd(const std::filesystem::path& folder, Run run = Run::Succeeds)
        : bin(folder / "fake-bin"),
          theCalls(folder / "systemd-calls"),
          release(folder / "release"),
          theTaken(folder / "taken-once")
    {
        std::filesystem::create_directories(bin);
        if (run != Run::Missing) Script("systemd-run", run);
        Script("systemctl", Run::Succeeds);
        if (run == Run::WaitsForRelease) ::mkfifo(release.c_str(), 0600);
        if (const char* path = ::getenv("PATH")) oldPath = path;
        ::setenv("PATH", bin.c_str(), 1);
    }
    ~FakeSystemd()
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        if (releaseFd >= 0) ::close(releaseFd);
    }
    FakeSystemd(const FakeSystemd&) = delete;
    FakeSystemd& operator=(const FakeSystemd&) = delete;

    // Every call so far: the program's name, then its arguments.
    std::vector<std::vector<std::string>> Calls() const
    {
        std::vector<std::vector<std::string>> calls;
        std::ifstream in(theCalls);
        std::vector<std::string> call;
        for (std::string line; std::getline(in, line);) {
            if (line == "--end--") {
                calls.push_back(std::move(call));
                call.clear();
            } else {
                call.push_back(line);
            }
        }
        return calls;
    }
    // The call that asks for the timer of notice `id` at `utc` (systemd's calendar form), with
    // the program and data folder as the service manager must get them ("$" written "$$").
    static std::vector<std::string> TimerRun(int id, const std::string& utc, const std::string& program,
                                             const std::string& folder)
    {
        const std::string n = std::to_string(id);
        return {"systemd-run",
                "--user",
                "--quiet",
                "--collect",
                "--unit=velkaro-notice-" + n,
                "--description=Velkaro notice",
                "--on-calendar=" + utc,
                "--timer-property=AccuracySec=1s",
                "--timer-property=RemainAfterElapse=no",
                "--",
                program,
                "--deliver-notice",
                n,
                "--data-folder",
                folder};
    }
    static std::vector<std::string> TimerStop(int id)
    {
        return {"systemctl", "--user", "stop", "velkaro-notice-" + std::to_string(id) + ".timer"};
    }
    // Stopping whatever holds the name: the timer and its service.
    static std::vector<std::string> UnitStop(int id)
    {
        const std::string unit = "velkaro-notice-" + std::to_string(id);
        return {"systemctl", "--user", "stop", unit + ".timer", unit + ".service"};
    }
    // Lets a waiting systemd-run go on (opened read-write, so this never blocks).
    void Release()
    {
        if (releaseFd < 0) releaseFd = ::open(release.c_str(), O_RDWR | O_CLOEXEC);
        [[maybe_unused]] ssize_t n = ::write(releaseFd, "go\n", 3);
    }

private:
    void Script(const std::string& name, Run run)
    {
        const std::filesystem::path file = bin / name;
        std::ostringstream s;
        s << "#!/bin/sh\n";
        if (run == Run::WaitsForRelease) s << "read go < '" << release.string() << "'\n";
        s << "{ echo " << name << "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --end--; } >> '"
          << theCalls.string() << "'\n";
        if (run == Run::Fails) s << "echo 'Failed to connect to bus: No medium found' >&2\nexit 1\n";
        const char* taken =
            "echo 'Failed to start transient timer unit: Unit velkaro-notice.timer was already loaded or has a "
            "fragment file.' >&2\nexit 1\n";
        if (run == Run::TakenOnce)
            s << "[ -e '" << theTaken.string() << "' ] && exit 0\n: > '" << theTaken.string() << "'\n" << taken;
        if (run == Run::AlwaysTaken) s << taken;
        if (run == Run::Hangs) s << "exec /bin/sleep 30\n";
        std::ofstream(file) << s.str();
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    std::filesystem::path bin, theCalls, release, theTaken;
    std::string oldPath;
    int releaseFd = -1;
};

}  // namespace desktoptest
