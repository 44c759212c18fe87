// The HTTP GET to a file against a real server on 127.0.0.1 in this process: a body is saved
// whole or not at all, bad statuses, refused connections, oversized bodies, foreign schemes
// (asked for or redirected to), stalls and unverifiable certificates all end in HttpError.
// Each case runs twice: with libcurl in this process (CurlHttpClient, as the promotion helper
// runs it) and as the game makes its requests (HelperHttpClient: each in a helper process, this
// test program started again, see HelperMain.cpp).
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "TempFolder.h"
#include "platform/desktop/services/CurlHttpClient.h"
#include "platform/desktop/services/HelperHttpClient.h"

namespace desktoptest {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// The same size gives the same bytes, so a test can rebuild what the server sent. As 31 is odd,
// each run of 256 bytes holds every value once: it starts 7, 38, 69, and the first zero is at
// index 231, where code treating the body as a C string would cut it short.
std::string Body(size_t bytes)
{
    std::string s(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>((i * 31 + 7) % 256);  // zeros included
    return s;
}

// Binary mode keeps the bytes as they are. A missing file reads as empty, so a test expecting an
// empty file has to check that it exists as well.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The routes every test can use; runs on its own thread until the fixture ends.
void AddRoutes(httplib::Server& server, std::atomic<bool>& stopping, std::atomic<int>& stalled)
{
    server.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(Body(100000), "application/octet-stream");
    });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
    // The number in the path becomes the status, so /status/404 answers 404. No Location header is
    // set, which leaves a 301 from here with nowhere to go.
    server.Get("/status/(\\d+)", [](const httplib::Request& q, httplib::Response& r) {
        r.status = std::stoi(q.matches[1]);
        r.set_content("an error page that must not be saved", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(Body(5000), "application/octet-stream");
    });
    // Chunked replies carry no Content-Length, so the client can only find the excess by counting
    // what arrives. The provider is called again with a growing offset: ten parts of 500 bytes,
    // then done at 5000.
    server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 5000) {
                sink.done();
                return true;
            }
            const std::string part = Body(500);
            return sink.write(part.data(), part.size());
        });
    });
    server.Get("/to-ok", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
    server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1/x"); });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    // Counts the request first, so a test can tell it has arrived, then holds it for up to 100
    // waits of 50 ms, about five seconds. The stopping flag ends the hold early so that shutting
    // the server down need not sit it out.
    server.Get("/stall", [&stopping, &stalled](const httplib::Request&, httplib::Response& r) {
        ++stalled;
        for (int i = 0; i < 100 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r.set_content("late", "text/plain");
    });
}

// A server on a free loopback port with its own listening thread. It takes any httplib::Server, so
// the plain and the TLS tests share the routes and the counters. The handlers keep references to
// its atomics, which therefore have to outlive the thread.
class LocalServer {
public:
    explicit LocalServer(std::unique_ptr<httplib::Server> server) : theServer(std::move(server))
    {
        // The logger runs on the server's threads, hence the atomic counter.
        theServer->set_logger([this](const httplib::Request&, const httplib::Response&) { ++answered; });
        AddRoutes(*theServer, isStopping, theStalled);
        // Binding comes before the thread starts, so the port is known when the constructor
        // returns. The wait below matters for the destructor too: stopping a server that is not
        // yet running would leave the thread listening and the join waiting.
        port = theServer->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { theServer->listen_after_bind(); });
        while (!theServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag goes first to release a handler held in /stall, then the server stops and the
    // thread is joined, all before the members it uses are destroyed.
    ~LocalServer()
    {
        isStopping = true;
        theServer->stop();
        thread.join();
    }
    int Port() const { return port; }
    int Answered() const { return answered.load(); }  // requests answered so far
    // Waits until a request is being held in /stall (at most 30 s); false if none came.
    bool WaitForStall() const
    {
        // The steady clock is used so that a change of the system time cannot stretch or cut the
        // wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (theStalled.load() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return theStalled.load() > 0;
    }

private:
    std::unique_ptr<httplib::Server> theServer;
    std::atomic<bool> isStopping{false};
    std::atomic<int> theStalled{0};
    std::atomic<int> answered{0};
    int port = 0;
    std::thread thread;
};

// Which client a case runs through.
enum class Via { Curl, Helper };

// Googletest accepts only letters, digits and underscores in these suffixes, and each has to be
// unique within its suite.
std::string ViaName(const ::testing::TestParamInfo<Via>& info)
{
    return info.param == Via::Curl ? "CurlInThisProcess" : "HelperProcess";
}

std::unique_ptr<HttpClient> Client(Via via, HttpLimits limits)
{
    if (via == Via::Curl) return std::make_unique<CurlHttpClient>(std::move(limits));
    return std::make_unique<HelperHttpClient>(std::move(limits));
}

// Each test gets a fresh server, client and folder, so a cancelled client or a leftover file
// cannot reach the next one.
class HttpGet : public TempFolderTest, public ::testing::WithParamInterface<Via> {
protected:
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }
    fs::path Target() const { return folder / "ads.json"; }
    // Nothing but the files the test made itself: no temporary file left behind.
    std::vector<std::string> FolderContents() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to be comparable with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The cap is twice the 100000 bytes of /ok. The 30 s total is longer than /stall holds a
    // request, so tests of time-outs set a shorter one themselves.
    static HttpLimits Limits()
    {
        HttpLimits l;
        l.MaxBytes = 200000;
        l.ConnectTimeoutSeconds = 5;
        l.TotalTimeoutSeconds = 30;
        return l;
    }
    // The cast comes before the shift because 1 << 40 does not fit in a 32-bit int. The result is
    // far above the 200000 bytes of Limits(), so the client's cap is the one that applies.
    static constexpr int64_t Any = int64_t{1} << 40;  // a request that leaves the cap to the client
    // Members are built in this order and destroyed in reverse, so the client is gone before the
    // server stops, and the reference below is bound to a client that exists.
    LocalServer server{std::make_unique<httplib::Server>()};
    std::unique_ptr<HttpClient> owned = Client(GetParam(), Limits());
    HttpClient& client = *owned;
};

INSTANTIATE_TEST_SUITE_P(Both, HttpGet, ::testing::Values(Via::Curl, Via::Helper), ViaName);

TEST_P(HttpGet, ABodyIsSavedWholeAndNothingElseIsLeftInTheFolder)
{
    client.GetToFile(Url("/ok"), Target(), Any);
    EXPECT_EQ(ReadFile(Target()), Body(100000));
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"ads.json"});

    client.GetToFile(Url("/to-ok"), folder / "followed.bin", Any);  // an http redirect is followed
    EXPECT_EQ(ReadFile(folder / "followed.bin"), Body(100000));

    client.GetToFile(Url("/empty"), folder / "empty.bin", Any);  // 204: an empty body is still a body
    EXPECT_TRUE(fs::exists(folder / "empty.bin"));
    EXPECT_EQ(fs::file_size(folder / "empty.bin"), 0u);
}

// A request names its own cap (a few KiB of index), and the client's limit caps every request.
TEST_P(HttpGet, ABodyOverTheRequestsCapOrTheClientsIsRefused)
{
    try {
        client.GetToFile(Url("/big"), Target(), 4096);
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        // The number in the message shows which cap was applied, here the request's 4096 and not
        // the client's 200000.
        EXPECT_NE(std::string(e.what()).find("larger than 4096 bytes"), std::string::npos) << e.what();
    }
    client.GetToFile(Url("/big"), Target(), 5000);  // exactly the cap is fine
    EXPECT_EQ(ReadFile(Target()), Body(5000));

    HttpLimits small = Limits();
    small.MaxBytes = 4096;
    try {
        // The roles are swapped: the request allows far more than 5000 bytes, so only this
        // client's own 4096 can refuse it.
        Client(GetParam(), small)->GetToFile(Url("/big"), folder / "more.bin", Any);
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 4096 bytes"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"ads.json"});
}

// Each case is tried twice, once towards a name that does not exist and once over an existing
// file. The message is checked as well, since a case could otherwise pass by failing for an
// unrelated reason.
TEST_P(HttpGet, EveryFailureThrowsAndLeavesNoFileAndAnEarlierFileUntouched)
{
    const struct {
        const char* what;
        std::string url;
        const char* because;  // in the error's message: the failure is the one meant
    } cases[] = {
        {"404", Url("/status/404"), "404"},
        {"500", Url("/status/500"), "500"},
        {"301 without a place to go", Url("/status/301"), "HTTP status 301"},
        {"a body over the cap, length announced", Url("/big"), "larger than 4096 bytes"},
        {"a body over the cap, chunked", Url("/big-chunked"), "larger than 4096 bytes"},
        {"a redirect to file://", Url("/to-file"), "\"file\" not supported or disabled"},
        {"a redirect to ftp://", Url("/to-ftp"), "\"ftp\" not supported or disabled"},
        {"a redirect loop", Url("/loop"), "redirects"},
        {"a file:// address", "file:///etc/passwd", "only http and https"},
        {"an ftp:// address", "ftp://127.0.0.1/ads.json", "only http and https"},
        {"an address with a newline", Url("/ok\r\nX-Injected: 1"), "control characters"},
        {"an address with a space", Url("/ok now"), "control characters"},
    };
    HttpLimits small = Limits();
    small.MaxBytes = 4096;
    const std::unique_ptr<HttpClient> capped = Client(GetParam(), small);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, so every case starts from known content. The temporary
        // stream closes at the end of the statement, before the request is made.
        std::ofstream(folder / "earlier.json") << "the index from last time";
        try {
            capped->GetToFile(c.url, Target(), Any);
            ADD_FAILURE() << "no error";
        } catch (const HttpError& e) {
            EXPECT_NE(std::string(e.what()).find(c.because), std::string::npos) << e.what();
        }
        EXPECT_THROW(capped->GetToFile(c.url, folder / "earlier.json", Any), HttpError);
        EXPECT_EQ(ReadFile(folder / "earlier.json"), "the index from last time");
        // After both attempts neither ads.json nor a partial download may remain beside the
        // earlier file.
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"earlier.json"});
    }
}

// Where libcurl is not installed (or is some other library) the game is offline: every request
// fails at once, nothing is written, and the log says why once, however many requests follow.
class CurlGet : public HttpGet {};
// The list of library names is a parameter of CurlHttpClient alone, so this suite has no helper
// variant. Deriving from HttpGet brings its server and folder but does not run its tests again.
INSTANTIATE_TEST_SUITE_P(InThisProcess, CurlGet, ::testing::Values(Via::Curl), ViaName);

TEST_P(CurlGet, WithoutLibcurlEveryRequestFailsAsOfflineWithOneLogLine)
{
    // The cases fail at different steps: no file to open, a library that opens but has no
    // curl_global_init, and an empty list with nothing to try.
    const struct {
        const char* what;
        std::vector<std::string> names;
        const char* because;  // in the log line
    } cases[] = {
        {"not installed", {"libvelkaro-no-such-curl.so.4"}, "libvelkaro-no-such-curl.so.4"},
        {"a library without curl's functions", {"libm.so.6"}, "lacks curl_global_init"},
        {"none named", {}, "no library name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the single line counted below belongs to this client and
        // its three requests.
        log->Clear();
        CurlHttpClient offline(Limits(), c.names);
        for (int i = 0; i < 3; ++i) {
            try {
                offline.GetToFile(Url("/ok"), Target(), Any);
                ADD_FAILURE() << "no error";
            } catch (const HttpError& e) {
                EXPECT_NE(std::string(e.what()).find("offline"), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(FolderContents().empty());
        ASSERT_EQ(log->Lines().size(), 1u);
        EXPECT_TRUE(log->Contains(LogLevel::Info, "the game stays offline"));
        EXPECT_TRUE(log->Contains(LogLevel::Info, c.because));
    }
    // The next name that does open is the one used.
    CurlHttpClient fallback(Limits(), {"libvelkaro-no-such-curl.so.4", "libcurl.so.4"});
    fallback.GetToFile(Url("/ok"), Target(), Any);
    EXPECT_EQ(ReadFile(Target()), Body(100000));
}

// The desktop holds its client until the first frame is on the screen: a request made at start
// waits for that (no helper started, nothing asked of the server), then fetches as any other.
class HeldGet : public HttpGet {};
// HoldUntilStarted belongs to HelperHttpClient, so only that client is run here.
INSTANTIATE_TEST_SUITE_P(AsTheGame, HeldGet, ::testing::Values(Via::Helper), ViaName);

TEST_P(HeldGet, AHeldClientFetchesNothingUntilStarted)
{
    HelperHttpClient held(Limits());
    held.HoldUntilStarted();
    // GetToFile blocks while the client is held, so it needs a thread of its own for the test to
    // look on and release it.
    std::thread request([&] { held.GetToFile(Url("/ok"), Target(), Any); });
    // Waiting until the request is counted as held gives the checks below their meaning: before
    // that, an idle server could just mean that the thread had not got going.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (held.HeldRequests() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // These checks do not end the test when they fail, so Started() and join() are still reached.
    // Destroying a thread that was not joined would end the whole program.
    EXPECT_EQ(held.HeldRequests(), 1) << "the request is waiting for the first frame";
    EXPECT_EQ(server.Answered(), 0);
    EXPECT_TRUE(FolderContents().empty());
    held.Started();
    request.join();
    EXPECT_EQ(ReadFile(Target()), Body(100000));
    held.Started();  // again: nothing changes
    held.GetToFile(Url("/ok"), folder / "again.bin", Any);
    EXPECT_TRUE(fs::exists(folder / "again.bin"));
}

TEST_P(HeldGet, CancellingEndsTheWaitForTheFirstFrame)
{
    HelperHttpClient held(Limits());
    held.HoldUntilStarted();
    // Written by the request's thread and read only after the join, so it needs no lock.
    std::string reason;
    std::thread request([&] {
        try {
            held.GetToFile(Url("/ok"), Target(), Any);
        } catch (const HttpError& e) {
            reason = e.what();
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (held.HeldRequests() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Started() is not called here, so only the cancellation can end the wait and let the join
    // return.
    held.CancelAll();
    request.join();
    EXPECT_NE(reason.find("cancelled"), std::string::npos) << reason;
    EXPECT_EQ(server.Answered(), 0);
}

// URL schemes are case-insensitive, so the check that admits only http and https has to accept
// capitals as well.
TEST_P(HttpGet, UpperCaseSchemesAreStillHttp)
{
    client.GetToFile("HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/ok", Target(), Any);
    EXPECT_EQ(fs::file_size(Target()), 100000u);
}

TEST_P(HttpGet, ARefusedConnectionThrows)
{
    // A port that was just free: bound, then closed, so nothing listens there.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, which asks the system to choose a free one. getsockname then reads
    // back which it was, in network byte order, hence the ntohs below.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    EXPECT_THROW(client.GetToFile("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/ok", Target(), Any),
                 HttpError);
    EXPECT_TRUE(FolderContents().empty());
}

// The server would answer after about five seconds, so a limit of one second has to end the
// request first.
TEST_P(HttpGet, AServerThatStallsPastTheTotalTimeOutIsAbandoned)
{
    HttpLimits quick = Limits();
    quick.TotalTimeoutSeconds = 1;
    EXPECT_THROW(Client(GetParam(), quick)->GetToFile(Url("/stall"), Target(), Any), HttpError);
    EXPECT_TRUE(FolderContents().empty());
}

// Left alone, /stall would answer "late" after about five seconds and the request would succeed
// with an empty reason. Finding "cancelled" in it shows that CancelAll ended the transfer.
TEST_P(HttpGet, CancellingEndsATransferInFlightAndEveryLaterOne)
{
    // The stalled GET (30 s total time-out) runs on a thread; cancelling must end it as the
    // game ends its workers at shut-down, with the cancellation as the reason.
    std::string reason;
    std::thread worker([&] {
        try {
            client.GetToFile(Url("/stall"), Target(), Any);
        } catch (const HttpError& e) {
            reason = e.what();
        }
    });
    // Without this wait the cancellation could come before the request was sent, and a transfer in
    // flight would not be tested.
    ASSERT_TRUE(server.WaitForStall()) << "the GET never reached the server";
    client.CancelAll();
    worker.join();
    EXPECT_NE(reason.find("cancelled"), std::string::npos) << reason;
    EXPECT_TRUE(FolderContents().empty());
    EXPECT_THROW(client.GetToFile(Url("/ok"), Target(), Any), HttpError) << "later GETs fail at once";
}

TEST_P(HttpGet, AMissingFolderThrows)
{
    EXPECT_THROW(client.GetToFile(Url("/ok"), folder / "no" / "such" / "ads.json", Any), HttpError);
}

// All four threads share one client, and each compares its own file with the full body, so mixed
// or cut transfers would show.
TEST_P(HttpGet, CallsFromSeveralThreadsAtOnceEachGetTheirWholeFile)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // An exception leaving a thread's function ends the program, so failures are counted
            // and checked after the joins.
            try {
                client.GetToFile(Url("/ok"), folder / ("banner" + std::to_string(i) + ".png"), Any);
            } catch (const HttpError&) {
                ++failures;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadFile(folder / ("banner" + std::to_string(i) + ".png")), Body(100000));
}

// ---- TLS ------------------------------------------------------------------------------------

// A self-signed certificate for `altName` ("IP:127.0.0.1" or "DNS:..."), made in memory.
struct Certificate {
    // Builds the certificate field by field and signs it last, because the signature covers
    // everything set before it.
    explicit Certificate(const char* altName)
    {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day ahead, so the start time cannot lie in the future
        // when the client checks it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("velkaro test"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, and the key below signs its own certificate, which
        // is what makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The alternative name is what the client compares with the host in the address. CA:TRUE
        // lets the same certificate act as the trusted root when it is given as the CA bundle.
        for (auto [nid, value] :
             {std::pair{NID_subject_alt_name, altName}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so the extension made here still has to be freed.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());
    }
    // X509_set_pubkey took its own reference to the key, so the certificate and the key are each
    // released once.
    ~Certificate()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // Writes the certificate alone, without the private key: a client needs no more than that to
    // trust it.
    void WritePem(const fs::path& file) const
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

class HttpsGet : public TempFolderTest, public ::testing::WithParamInterface<Via> {
protected:
    // The server needs the certificate at construction, so each test calls this itself, and has to
    // do so before Url(), which reads the server's port.
    void Serve(const Certificate& c)
    {
        server = std::make_unique<LocalServer>(std::make_unique<httplib::SSLServer>(c.cert, c.key));
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(server->Port()) + "/ok"; }
    // Puts the certificate in the test's folder and names it as the CA bundle. The other limits
    // keep their defaults.
    std::unique_ptr<HttpClient> Trusting(const Certificate& c) const
    {
        c.WritePem(folder / "trusted.pem");
        HttpLimits l;
        l.CaBundle = folder / "trusted.pem";
        return Client(GetParam(), l);
    }
    static constexpr int64_t Any = int64_t{1} << 40;
    std::unique_ptr<LocalServer> server;
};

INSTANTIATE_TEST_SUITE_P(Both, HttpsGet, ::testing::Values(Via::Curl, Via::Helper), ViaName);

TEST_P(HttpsGet, ACertificateThatCannotBeVerifiedIsRefusedAndATrustedOneAccepted)
{
    const Certificate self("IP:127.0.0.1");
    Serve(self);
    // Default limits name no bundle, so nothing vouches for the self-signed certificate and the
    // request has to fail before a file is written.
    EXPECT_THROW(Client(GetParam(), {})->GetToFile(Url(), folder / "refused.bin", Any), HttpError);
    EXPECT_FALSE(fs::exists(folder / "refused.bin"));

    Trusting(self)->GetToFile(Url(), folder / "accepted.bin", Any);  // the same server, now trusted
    EXPECT_EQ(ReadFile(folder / "accepted.bin"), Body(100000));
}

// The certificate is trusted here, so the chain is accepted and only the name is wrong: it is for
// cdn.example.org while the address says 127.0.0.1. A refusal therefore shows that the host is
// checked separately from the trust.
TEST_P(HttpsGet, ATrustedCertificateForAnotherHostIsRefused)
{
    const Certificate other("DNS:cdn.example.org");
    Serve(other);
    EXPECT_THROW(Trusting(other)->GetToFile(Url(), folder / "refused.bin", Any), HttpError);
    EXPECT_FALSE(fs::exists(folder / "refused.bin"));
}

}  // namespace
}  // namespace desktoptest
