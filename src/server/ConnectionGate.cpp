#include "server/ConnectionGate.h"

#include "server/DeadlineStream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace qv {

namespace {

constexpr std::chrono::milliseconds kPollSlice{100};
// A request's first second counts for nothing against the minimum rate: connecting and the
// first packet take their time on a slow line.
constexpr std::chrono::seconds kRateGrace{1};

const std::string kBusyBody = R"({"error":"The server is busy. Try again shortly."})";
const std::string kTooLargeBody = R"({"error":"The request headers are too large"})";

// Answers and closes without waiting: the answer goes if the socket takes it at once.
void answerAndClose(socket_t sock, const std::string& status, const std::string& body) {
    const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=utf-8\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_WR);
    ::close(sock);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether `headers` (lower-case `name`) hold a header of that name.
bool headerNamed(const std::string& headers, const std::string& name) {
    return lowered(headers).find("\r\n" + name + ":") != std::string::npos;
}

// The value of the Content-Length header within `headers`; 0 when there is none or it is not a
// number (the HTTP layer then refuses the request itself).
std::size_t declaredLength(const std::string& headers) {
    static const std::string name = "\r\ncontent-length:";
    const std::string lower = lowered(headers);
    const std::size_t at = lower.find(name);
    if (at == std::string::npos) return 0;
    std::size_t length = 0;
    std::size_t i = at + name.size();
    while (i < lower.size() && lower[i] == ' ') ++i;
    for (; i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i])) && length < SIZE_MAX / 20; ++i) {
        length = length * 10 + static_cast<std::size_t>(lower[i] - '0');
    }
    return length;
}

}  // namespace

ConnectionGate::Arrival ConnectionGate::arrival(const std::string& received, const ConnectionLimits& limits) {
    const std::size_t end = received.find("\r\n\r\n");
    const std::size_t headerBytes = end == std::string::npos ? received.size() : end + 4;
    const auto lines = static_cast<std::size_t>(std::count(received.begin(), received.begin() + headerBytes, '\n'));
    if (headerBytes > limits.maxHeaderBytes || lines > limits.maxHeaderLines) return Arrival::TooLarge;
    if (end == std::string::npos) return Arrival::Partial;
    // A caller that asks to be told to go on sends its body only once told so, by the worker.
    if (headerNamed(received.substr(0, end), "expect")) return Arrival::Whole;
    const std::size_t body = std::min(declaredLength(received.substr(0, end)), limits.maxHeldBody);
    return received.size() >= headerBytes + body ? Arrival::Whole : Arrival::Partial;
}

ConnectionGate::ConnectionGate(ConnectionLimits limits, Serve serve)
    : limits_(limits), serve_(std::move(serve)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    watcher_ = std::thread([this] { watch(); });
    for (int i = 0; i < limits_.maxConnections; ++i) workers_.emplace_back([this] { work(); });
}

ConnectionGate::~ConnectionGate() {
    stop();
    ::close(wake_);
}

void ConnectionGate::admit(socket_t sock) {
    Waiting waiting{sock, DeadlineStream::peerAddress(sock), {}, Clock::now(), std::nullopt, false};
    {
        std::lock_guard lock(incomingMutex_);
        if (stopping_) {
            ::close(sock);
            return;
        }
        incoming_.push_back(std::move(waiting));
    }
    const std::uint64_t one = 1;
    (void)::write(wake_, &one, sizeof(one));
}

void ConnectionGate::stop() {
    {
        std::lock_guard lock(incomingMutex_);
        std::lock_guard queue(queueMutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    (void)::write(wake_, &one, sizeof(one));
    queued_.notify_all();
    watcher_.join();
    for (std::thread& worker : workers_) worker.join();
    for (const Waiting& left : incoming_) ::close(left.sock);
    for (const Waiting& left : whole_) ::close(left.sock);
    incoming_.clear();
    whole_.clear();
}

void ConnectionGate::watch() {
    std::vector<pollfd> fds;
    std::vector<std::list<Waiting>::iterator> order;
    for (;;) {
        {
            std::lock_guard lock(incomingMutex_);
            if (stopping_) break;
        }
        fds.assign(1, pollfd{wake_, POLLIN, 0});
        order.clear();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
            fds.push_back(pollfd{it->sock, POLLIN, 0});
            order.push_back(it);
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(kPollSlice.count()));
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t count = 0;
            (void)::read(wake_, &count, sizeof(count));
        }
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto it = order[i];
            if (ready > 0 && fds[i + 1].revents != 0) {
                if (!readFrom(*it)) {
                    release(it);
                    continue;
                }
                if (arrival(it->received, limits_) == Arrival::Whole) {
                    dispatch(release(it));
                    continue;
                }
            }
            if (outOfTime(*it, now)) {
                ::close(it->sock);
                release(it);
            }
        }
        takeIncoming();
    }
    for (const Waiting& left : waiting_) ::close(left.sock);
    waiting_.clear();
}

void ConnectionGate::takeIncoming() {
    std::vector<Waiting> taken;
    {
        std::lock_guard lock(incomingMutex_);
        taken.swap(incoming_);
    }
    for (Waiting& waiting : taken) {
        if (!waiting.received.empty() && arrival(waiting.received, limits_) == Arrival::Whole) {
            dispatch(std::move(waiting));
        } else {
            hold(std::move(waiting));
        }
    }
}

void ConnectionGate::hold(Waiting waiting) {
    // The longest-waiting connection makes room: a new one is most likely a whole request on its
    // way, an old one a caller that trickles. An idle kept-alive connection goes before any.
    if (perAddress_[waiting.address] >= limits_.maxWaitingPerAddress) {
        makeRoom([&](const Waiting& other) { return other.address == waiting.address; });
    }
    if (static_cast<int>(waiting_.size()) >= limits_.maxWaiting) makeRoom([](const Waiting&) { return true; });
    ++perAddress_[waiting.address];
    waiting_.push_back(std::move(waiting));
}

void ConnectionGate::makeRoom(const std::function<bool(const Waiting&)>& among) {
    auto victim = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const Waiting& other) { return among(other) && other.keptAlive && !other.firstByte; });
    if (victim == waiting_.end()) victim = std::find_if(waiting_.begin(), waiting_.end(), among);
    if (victim == waiting_.end()) return;
    // An idle connection is closed without a word, so a client that has just sent on it sees it
    // closed and asks again on a new one; a partial request is told the server is busy.
    if (victim->keptAlive && !victim->firstByte) {
        ::close(victim->sock);
    } else {
        answerAndClose(victim->sock, "503 Service Unavailable", kBusyBody);
    }
    release(victim);
}

bool ConnectionGate::readFrom(Waiting& waiting) {
    char buffer[4096];
    const ssize_t got = ::recv(waiting.sock, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        ::close(waiting.sock);
        return false;
    }
    if (got < 0) return true;
    if (!waiting.firstByte) waiting.firstByte = Clock::now();
    waiting.received.append(buffer, static_cast<std::size_t>(got));
    if (arrival(waiting.received, limits_) == Arrival::TooLarge) {
        answerAndClose(waiting.sock, "431 Request Header Fields Too Large", kTooLargeBody);
        return false;
    }
    return true;
}

bool ConnectionGate::outOfTime(const Waiting& waiting, Clock::time_point now) const {
    if (!waiting.firstByte) return now - waiting.since > limits_.idleTimeout;
    const auto elapsed = now - *waiting.firstByte;
    if (elapsed > limits_.headerTimeout) return true;
    if (elapsed <= kRateGrace) return false;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    return static_cast<double>(waiting.received.size()) < seconds * static_cast<double>(limits_.minBytesPerSecond);
}

ConnectionGate::Waiting ConnectionGate::release(std::list<Waiting>::iterator it) {
    const auto count = perAddress_.find(it->address);
    if (count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
    Waiting released = std::move(*it);
    waiting_.erase(it);
    return released;
}

void ConnectionGate::dispatch(Waiting waiting) {
    {
        std::lock_guard lock(queueMutex_);
        // Whole requests wait for a worker in a queue as long as the waiting room; beyond it the
        // server is busy.
        if (static_cast<int>(whole_.size()) < limits_.maxWaiting) {
            whole_.push_back(std::move(waiting));
            queued_.notify_one();
            return;
        }
    }
    answerAndClose(waiting.sock, "503 Service Unavailable", kBusyBody);
}

void ConnectionGate::work() {
    for (;;) {
        Waiting next;
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !whole_.empty(); });
            if (stopping_) return;
            next = std::move(whole_.front());
            whole_.pop_front();
        }
        std::optional<std::string> rest = serve_(next.sock, std::move(next.received));
        if (!rest) continue;
        // Kept alive: the connection waits for its next request without a thread.
        Waiting again{next.sock, std::move(next.address), std::move(*rest), Clock::now(), std::nullopt, true};
        if (!again.received.empty()) again.firstByte = again.since;
        {
            std::lock_guard lock(incomingMutex_);
            if (stopping_) {
                ::close(again.sock);
                continue;
            }
            incoming_.push_back(std::move(again));
        }
        const std::uint64_t one = 1;
        (void)::write(wake_, &one, sizeof(one));
    }
}

}  // namespace qv
