// PromoServer: a static file server on 127.0.0.1 in the test process, standing in for the
// cross-promotion folder. Tests put files (or error statuses) at paths and read back which paths
// were asked for, in order. CountingHttp wraps the desktop's real HTTP client (each GET in a
// promotion helper process: this test program started again, see HelperMain.cpp) and lets a test
// wait until the download worker has made a given number of GETs.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/services/HelperHttpClient.h"

namespace velkaro::testing {

class PromoServer {
public:
    PromoServer()
    {
        server.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromoServer()
    {
        server.stop();
        thread.join();
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // The folder's address, as the game is configured with it (no trailing slash).
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/promo"; }
    // Serves `body` at /promo/`name` with `status`.
    void Put(const std::string& name, std::string body, int status = 200)
    {
        std::lock_guard lock(mutex);
        files["/promo/" + name] = {status, std::move(body)};
    }
    std::vector<std::string> Requests() const  // the paths asked for, without "/promo/"
    {
        std::lock_guard lock(mutex);
        return requests;
    }

private:
    struct File {
        int Status = 200;
        std::string Body;
    };
    void Answer(const httplib::Request& q, httplib::Response& r)
    {
        std::lock_guard lock(mutex);
        requests.push_back(q.path.starts_with("/promo/") ? q.path.substr(7) : q.path);
        auto it = files.find(q.path);
        if (it == files.end()) {
            r.status = 404;
            r.set_content("not here", "text/plain");
            return;
        }
        r.status = it->second.Status;
        r.set_content(it->second.Body, "application/octet-stream");
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, File> files;
    std::vector<std::string> requests;
};

// An address on 127.0.0.1 where nothing accepts connections: the machine without network.
class ClosedPort {
public:
    ClosedPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // bound, never listening: refused
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~ClosedPort() { ::close(fd); }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/promo"; }

private:
    int fd = -1;
    int port = 0;
};

class CountingHttp : public engine::HttpClient {
public:
    void GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes) override
    {
        struct Count {
            CountingHttp& self;
            ~Count()
            {
                std::lock_guard lock(self.mutex);
                ++self.finished;
                self.changed.notify_all();
            }
        } count{*this};
        real.GetToFile(url, destination, maxBytes);
    }
    // True once `calls` GETs have returned or thrown (waits at most `limit`).
    bool WaitForCalls(int calls, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return finished >= calls; });
    }
    int Finished() const
    {
        std::lock_guard lock(mutex);
        return finished;
    }

private:
    static engine::HttpLimits Limits()
    {
        engine::HttpLimits l;
        l.ConnectTimeoutSeconds = 5;
        l.TotalTimeoutSeconds = 20;
        return l;
    }
    engine::HelperHttpClient real{Limits()};
    mutable std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
};

}  // namespace velkaro::testing
