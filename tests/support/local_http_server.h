#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 and an ephemeral port, run by a test on a thread of
// its own. It serves fixed responses by path, one connection at a time, and answers 404 for
// any other path.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

class LocalHttpServer {
  public:
    struct Response {
        explicit Response(std::string body_ = {}, int status_ = 200, std::string reason_ = "OK")
            : status(status_), reason(std::move(reason_)), body(std::move(body_)) {}
        int status = 200;
        std::string reason = "OK";
        std::string body;
        // Sends this Content-Length instead of the body's; empty means the real one.
        std::string declaredLength;
        // Without a length the body ends when the connection closes.
        bool sendLength = true;
        // Keeps the connection open this long after sending, as a stalled server would.
        int holdMs = 0;
        // Sends the body one byte at a time, this many milliseconds apart, as a server
        // that never quite stalls would.
        int trickleMs = 0;
    };

    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0)
            throw std::runtime_error("socket failed");
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ::close(listener_);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Route(const std::string& path, Response response) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(response);
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // A port on which nothing listens (bound, then released).
    static int ClosedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            Answer(client);
            ::close(client);
        }
    }

    void Answer(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Response response("no such page", 404, "Not Found");
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = routes_.find(path);
            if (it != routes_.end())
                response = it->second;
        }
        std::string head = "HTTP/1.0 " + std::to_string(response.status) + " " + response.reason +
                           "\r\nConnection: close\r\n";
        if (response.sendLength) {
            head += "Content-Length: " +
                    (response.declaredLength.empty() ? std::to_string(response.body.size())
                                                     : response.declaredLength) +
                    "\r\n";
        }
        head += "\r\n";
        if (SendAll(client, head)) {
            if (response.trickleMs > 0)
                Trickle(client, response.body, response.trickleMs);
            else
                SendAll(client, response.body);
        }
        for (int waited = 0; waited < response.holdMs && !stop_; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Ends when the body is sent, the client has gone, or the server stops.
    void Trickle(int client, const std::string& body, int intervalMs) {
        for (char c : body) {
            if (stop_ || !SendAll(client, std::string(1, c)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        }
    }

    static bool SendAll(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::thread thread_;
};

}  // namespace testing_support
