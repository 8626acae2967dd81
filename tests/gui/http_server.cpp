/*
 * A loopback HTTP server that runs on its own thread for tests. The constructor binds a port
 * chosen by the kernel, listens, and starts Serve. Serve polls in 50 ms steps so that it notices
 * stopping_, and it answers one connection at a time through Answer. The destructor sets
 * stopping_, joins the thread, and only then closes the listener.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace guitest {

namespace {

// Binding to port 0 lets the kernel pick a free port, and getsockname reads back the port it
// chose.
int BoundSocket(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a vanished peer return an error instead of raising SIGPIPE, and any
        // error ends the send silently.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

HttpServer::HttpServer(std::map<std::string, std::string> bodies)
    : bodies_(std::move(bodies)), listener_(BoundSocket(&port_)) {
    listen(listener_, 8);
    thread_ = std::thread(&HttpServer::Serve, this);
}

HttpServer::~HttpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A timeout or an error goes back to the loop test, so shutdown waits at most about one
        // poll interval.
        if (poll(&waiting, 1, 50) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        close(client);
    }
}

void HttpServer::Answer(int client) {
    std::string request;
    char buffer[1024];
    // Only the headers are read, up to the blank line. Any request body is ignored, and a peer
    // that closes early is dropped without being counted.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // requests_ counts only requests whose headers arrived complete.
    ++requests_;
    // The path is the text between the first and second spaces: "GET /feed.xml HTTP/1.1" gives
    // "/feed.xml". Any query string stays in the path and must match a key exactly.
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const auto found = bodies_.find(path);
    const std::string body = found != bodies_.end() ? found->second : "not found";
    const std::string status = found != bodies_.end() ? "200 OK" : "404 Not Found";
    // Connection: close matches the one response per connection that Serve allows before closing
    // the socket.
    SendAll(client, "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

int ClosedPort() {
    int port = 0;
    const int fd = BoundSocket(&port);
    close(fd);  // bound but never listening, then released: connections are refused
    return port;
}

}  // namespace guitest
