#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace qv {

// A connection's socket as the HTTP layer reads and writes it. The request is read from what the
// gate has already received, never from the socket: a worker that waited for a caller's bytes
// could be held by one byte every few seconds. Writes wait no longer than a deadline for the reply
// besides the wait for each write.
class DeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // `stopping` says when the server is shutting down; every wait ends then, and only what the
    // socket takes at once is written.
    DeadlineStream(socket_t sock, std::chrono::milliseconds ioTimeout, std::function<bool()> stopping);

    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    // Bytes already received from the socket, read before anything more.
    void prefill(std::string received) {
        buffer_ = std::move(received);
        begin_ = 0;
    }
    // What was received and not read yet: the start of the next request.
    std::string leftover() const { return buffer_.substr(begin_); }
    // Everything received, read or not.
    const std::string& received() const { return buffer_; }
    // Drops whatever is written from now on: the request waits for its body and is answered later.
    void mute() { muted_ = true; }
    bool muted() const { return muted_; }
    // The caller's address as the per-address bounds count it (CallerAddress; "" when unknown).
    static std::string peerAddress(socket_t sock);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

private:
    bool wait(short events, std::chrono::milliseconds timeout) const;

    socket_t sock_;
    std::chrono::milliseconds ioTimeout_;
    std::function<bool()> stopping_;
    Clock::time_point deadline_;
    std::string buffer_;
    std::size_t begin_ = 0;
    bool muted_ = false;
};

}  // namespace qv
