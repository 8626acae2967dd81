#ifndef QUILLMARK_TESTS_GUI_HTTP_SERVER_H
#define QUILLMARK_TESTS_GUI_HTTP_SERVER_H

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace guitest {

// A small HTTP/1.1 server on 127.0.0.1 with a port of the system's choosing. Each request path
// gets the body stored for it with status 200, any other path a 404.
class HttpServer {
public:
    explicit HttpServer(std::map<std::string, std::string> bodies);
    ~HttpServer();

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    int Requests() const { return requests_; }

private:
    void Serve();
    void Answer(int client);

    std::map<std::string, std::string> bodies_;
    int listener_;
    int port_;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

}  // namespace guitest

#endif
