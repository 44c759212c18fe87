// A static file server on 127.0.0.1 for the end-to-end runs: serves the files of one folder
// (the cross-promotion index and banners the script made) at /promo/NAME on a free port, and
// writes that port to a file once it listens. Runs until it is ended (the script ends it by id).
//
//   promo_server FOLDER PORT_FILE
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: promo_server FOLDER PORT_FILE\n");
        return 2;
    }
    httplib::Server server;
    if (!server.set_mount_point("/promo", argv[1])) {
        std::fprintf(stderr, "promo_server: no folder %s\n", argv[1]);
        return 1;
    }
    server.set_logger([](const httplib::Request& q, const httplib::Response& r) {
        std::printf("%d %s\n", r.status, q.path.c_str());
        std::fflush(stdout);
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    {
        const std::string temp = std::string(argv[2]) + ".part";
        std::ofstream(temp) << port << "\n";
        std::rename(temp.c_str(), argv[2]);  // the script never reads half a number
    }
    return server.listen_after_bind() ? 0 : 1;
}
