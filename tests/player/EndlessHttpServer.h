#pragma once
// An HTTP server on 127.0.0.1 whose one answer is an image that never ends: a chunked body sent
// from a thread of its own with blocking writes, so the server holds no more than the kernel's
// socket buffer however much the client accepts.
#include <QString>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class EndlessHttpServer {
public:
    EndlessHttpServer()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(listen_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr *>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~EndlessHttpServer()
    {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }

    QString url() const { return QString("http://127.0.0.1:%1/endless").arg(port_); }
    long long sent() const { return sent_; }

private:
    void Serve()
    {
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        char request[4096];
        ::recv(client, request, sizeof request, 0);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n";
        ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
        std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        while (!stop_) {
            const ssize_t n = ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent_ += n;
        }
        ::close(client);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> sent_{0};
    std::thread thread_;
};
