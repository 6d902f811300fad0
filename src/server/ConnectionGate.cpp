#include "server/ConnectionGate.h"

#include "server/AllocationReserve.h"
#include "server/DeadlineStream.h"
#include "server/ServerHeap.h"
#include "server/ServerError.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>

namespace qv {

namespace {

constexpr std::chrono::milliseconds kPollSlice{100};
// A request's first second counts for nothing against the minimum rate: connecting and the
// first packet take their time on a slow line.
constexpr std::chrono::seconds kRateGrace{1};

// The heap gives back what it holds free at most this often: calls one after another (a desktop
// pulling page after page) each leave every worker idle, and a give-back after each would have the
// next fault in again the memory it reuses.
constexpr std::chrono::seconds kGiveBackEvery{1};

// What a watch turn reads of one connection at most, and in what chunks.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kMostPerTurn = 1024 * 1024;
// An answered connection is closed once the caller stops sending, or after this long or this much.
constexpr std::chrono::milliseconds kDrainTime{500};
constexpr std::size_t kMostDrained = 1024 * 1024;

const std::string kBusyBody = std::string(R"({"error":")") + ServerError::kBusyText + R"("})";
const std::string kTooLargeBody = R"({"error":"The request headers are too large"})";
const std::string kLateBodyBody = R"({"error":"The request body did not arrive in time"})";

std::string replyText(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

// For a request there was no memory for, written before any is short: building it then could fail
// as well; and for a request a stop cuts short.
const std::string kTryAgainReply = replyText("503 Service Unavailable", "Retry-After: 5\r\n", kBusyBody);

// Sends and closes without waiting: the reply goes if the socket takes it at once.
void sendAndClose(socket_t sock, const std::string& reply) {
    (void)::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_WR);
    ::close(sock);
}

void answerAndClose(socket_t sock, const std::string& status, const std::string& body) {
    sendAndClose(sock, replyText(status, "", body));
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

std::size_t headerEnd(const std::string& received) {
    const std::size_t end = received.find("\r\n\r\n");
    return end == std::string::npos ? end : end + 4;
}

}  // namespace

bool ConnectionGate::wholeRequest(const std::string& received) {
    const std::size_t end = headerEnd(received);
    return end != std::string::npos && received.size() - end >= declaredLength(received.substr(0, end));
}

std::string ConnectionGate::withoutExpect(std::string received) {
    const std::size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos) return received;
    std::string headers = lowered(received.substr(0, end + 2));
    for (std::size_t at = headers.find("\r\nexpect:"); at != std::string::npos; at = headers.find("\r\nexpect:", at)) {
        const std::size_t lineEnd = headers.find("\r\n", at + 2);
        headers.erase(at, lineEnd - at);
        received.erase(at, lineEnd - at);
    }
    return received;
}

ConnectionGate::Arrival ConnectionGate::arrival(const std::string& received, const ConnectionLimits& limits) {
    const std::size_t end = headerEnd(received);
    const std::size_t headerBytes = end == std::string::npos ? received.size() : end;
    const auto lines = static_cast<std::size_t>(std::count(received.begin(), received.begin() + headerBytes, '\n'));
    if (headerBytes > limits.maxHeaderBytes || lines > limits.maxHeaderLines) return Arrival::TooLarge;
    if (end == std::string::npos) return Arrival::Partial;
    if (wholeRequest(received)) return Arrival::Whole;
    // A caller that asks to be told to go on sends its body only once told so, and a large body
    // is worth waiting for only once the path and session allow it: a worker decides.
    const std::string headers = received.substr(0, end);
    if (headerNamed(headers, "expect") || declaredLength(headers) > limits.maxHeldBody) return Arrival::HeadersFirst;
    return Arrival::Partial;
}

ConnectionGate::ConnectionGate(ConnectionLimits limits, Serve serve)
    : limits_(limits),
      serve_(std::move(serve)),
      bodyRoom_(limits_.bodyRoomBounds()),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      chunk_(kChunkBytes) {
    watcher_ = std::thread([this] { watch(); });
    for (int i = 0; i < limits_.maxConnections; ++i) {
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.thread = std::thread([this, &worker] { work(worker); });
    }
}

ConnectionGate::~ConnectionGate() {
    stop();
    ::close(wake_);
}

void ConnectionGate::admit(socket_t sock) {
    Waiting waiting;
    waiting.sock = sock;
    waiting.address = DeadlineStream::peerAddress(sock);
    waiting.since = Clock::now();
    handBack(std::move(waiting));
}

void ConnectionGate::handBack(Waiting waiting) {
    {
        std::lock_guard lock(incomingMutex_);
        if (stopping_) {
            closeOnStop(waiting);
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
    for (const auto& worker : workers_) worker->wake.notify_one();
    watcher_.join();
    for (const auto& worker : workers_) worker->thread.join();
    for (const Waiting& left : incoming_) closeOnStop(left);
    for (const Waiting& left : whole_) closeOnStop(left);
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
        try {
            watchOnce(fds, order);
        } catch (const std::bad_alloc&) {
            // A turn that found no memory ends there; the watching goes on with the next.
        }
        giveBackWhenIdle();
    }
    for (const Waiting& left : waiting_) closeOnStop(left);
    waiting_.clear();
}

void ConnectionGate::giveBackWhenIdle() {
    if (!dispatchedSinceGiveBack_) return;
    const Clock::time_point now = Clock::now();
    if (now - lastGiveBack_ < kGiveBackEvery) return;
    {
        std::lock_guard lock(queueMutex_);
        if (!whole_.empty() || static_cast<int>(idle_.size()) < limits_.maxConnections) return;
    }
    dispatchedSinceGiveBack_ = false;
    lastGiveBack_ = now;
    ServerHeap::giveBack();
}

void ConnectionGate::closeOnStop(const Waiting& waiting) {
    // A request may have arrived that the gate has not read yet.
    char next = 0;
    const bool cutShort = waiting.phase == Phase::Body ||
                          (waiting.phase == Phase::Request &&
                           (!waiting.received.empty() || ::recv(waiting.sock, &next, 1, MSG_PEEK | MSG_DONTWAIT) > 0));
    if (cutShort) {
        sendAndClose(waiting.sock, kTryAgainReply);
    } else {
        ::close(waiting.sock);
    }
}

void ConnectionGate::watchOnce(std::vector<pollfd>& fds,
                               std::vector<std::list<Waiting>::iterator>& order) {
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
            if (arrived(*it)) {
                dispatch(release(it));
                continue;
            }
        }
        if (outOfTime(*it, now)) {
            // A caller whose body is given up is told so; one that never finished its headers, or
            // idled, is closed without a word.
            if (it->phase == Phase::Body) {
                answerAndClose(it->sock, "408 Request Timeout", kLateBodyBody);
            } else {
                ::close(it->sock);
            }
            release(it);
        }
    }
    takeIncoming();
}

void ConnectionGate::takeIncoming() {
    std::vector<Waiting> taken;
    {
        std::lock_guard lock(incomingMutex_);
        taken.swap(incoming_);
    }
    for (Waiting& waiting : taken) {
        if (waiting.phase != Phase::Draining && !waiting.received.empty() && arrived(waiting)) {
            dispatch(std::move(waiting));
        } else {
            hold(std::move(waiting));
        }
    }
}

void ConnectionGate::hold(Waiting waiting) {
    awaitHeldBody(waiting);
    // The longest-waiting connection makes room: a new one is most likely a whole request on its
    // way, an old one a caller that trickles. One answered already or idle goes before any.
    if (perAddress_[waiting.address] >= limits_.maxWaitingPerAddress) {
        makeRoom([&](const Waiting& other) { return other.address == waiting.address; });
    }
    if (static_cast<int>(waiting_.size()) >= limits_.maxWaiting) makeRoom([](const Waiting&) { return true; });
    ++perAddress_[waiting.address];
    waiting_.push_back(std::move(waiting));
}

void ConnectionGate::makeRoom(const std::function<bool(const Waiting&)>& among) {
    const auto spare = [](const Waiting& other) {
        return other.phase == Phase::Draining || (other.keptAlive && !other.firstByte);
    };
    auto victim = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const Waiting& other) { return among(other) && spare(other); });
    if (victim == waiting_.end()) victim = std::find_if(waiting_.begin(), waiting_.end(), among);
    if (victim == waiting_.end()) return;
    // An idle connection is closed without a word, so a client that has just sent on it sees it
    // closed and asks again on a new one; a partial request is told the server is busy.
    if (spare(*victim)) {
        ::close(victim->sock);
    } else {
        answerAndClose(victim->sock, "503 Service Unavailable", kBusyBody);
    }
    release(victim);
}

bool ConnectionGate::readFrom(Waiting& waiting) {
    // A large body comes in many chunks; taking what is there at once spares a poll per chunk.
    for (std::size_t taken = 0; taken < kMostPerTurn;) {
        const ssize_t got = ::recv(waiting.sock, chunk_.data(), chunk_.size(), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ::close(waiting.sock);
            return false;
        }
        if (got < 0) return true;
        taken += static_cast<std::size_t>(got);
        if (waiting.phase == Phase::Draining) {
            waiting.counted += static_cast<std::size_t>(got);
            if (waiting.counted <= kMostDrained) continue;
            ::close(waiting.sock);
            return false;
        }
        if (!waiting.firstByte) waiting.firstByte = Clock::now();
        if (!append(waiting, chunk_.data(), static_cast<std::size_t>(got))) {
            sendAndClose(waiting.sock, kTryAgainReply);
            return false;
        }
        if (waiting.phase == Phase::Request && arrival(waiting.received, limits_) == Arrival::TooLarge) {
            answerAndClose(waiting.sock, "431 Request Header Fields Too Large", kTooLargeBody);
            return false;
        }
        awaitHeldBody(waiting);
        if (arrived(waiting)) return true;
    }
    return true;
}

bool ConnectionGate::append(Waiting& waiting, const char* data, std::size_t size) noexcept {
    // A body's buffer grows as the body arrives, never past the request's whole size: a caller
    // that declares much and sends little holds little, and one that sends it all holds no more
    // than it sent.
    std::string& received = waiting.received;
    const std::size_t needed = received.size() + size;
    try {
        if (needed > received.capacity()) {
            std::size_t grown = std::max(needed, 2 * received.capacity());
            if (waiting.phase == Phase::Body) grown = std::max(needed, std::min(grown, waiting.wholeSize));
            received.reserve(grown);
        }
        received.append(data, size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ConnectionGate::awaitHeldBody(Waiting& waiting) const {
    if (waiting.phase != Phase::Request) return;
    const std::size_t end = headerEnd(waiting.received);
    if (end == std::string::npos || arrival(waiting.received, limits_) != Arrival::Partial) return;
    const std::string headers = waiting.received.substr(0, end);
    // On a slow line a body comes some time after its headers, small or large: it may start as
    // late as an admitted body, and its rate counts from its own first byte.
    const Clock::time_point now = Clock::now();
    waiting.phase = Phase::Body;
    waiting.wholeSize = end + declaredLength(headers);
    waiting.since = now;
    waiting.keptAlive = false;
    waiting.counted = end;
    waiting.firstByte.reset();
    if (waiting.received.size() > end) waiting.firstByte = now;
}

bool ConnectionGate::arrived(const Waiting& waiting) const {
    switch (waiting.phase) {
        case Phase::Request: {
            const Arrival now = arrival(waiting.received, limits_);
            return now == Arrival::Whole || now == Arrival::HeadersFirst;
        }
        case Phase::Body: return waiting.received.size() >= waiting.wholeSize;
        case Phase::Draining: return false;
    }
    return false;
}

bool ConnectionGate::outOfTime(const Waiting& waiting, Clock::time_point now) const {
    if (waiting.phase == Phase::Draining) return now - waiting.since > kDrainTime;
    // A body that has not started gets as long as headers get; its rate counts from its first byte.
    if (!waiting.firstByte) {
        return now - waiting.since > (waiting.phase == Phase::Body ? limits_.headerTimeout : limits_.idleTimeout);
    }
    const auto elapsed = now - *waiting.firstByte;
    if (elapsed > (waiting.phase == Phase::Body ? limits_.requestTimeout : limits_.headerTimeout)) return true;
    if (elapsed <= kRateGrace) return false;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    return static_cast<double>(waiting.received.size() - waiting.counted) <
           seconds * static_cast<double>(limits_.minBytesPerSecond);
}

ConnectionGate::Waiting ConnectionGate::release(std::list<Waiting>::iterator it) {
    const auto count = perAddress_.find(it->address);
    if (count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
    Waiting released = std::move(*it);
    waiting_.erase(it);
    return released;
}

void ConnectionGate::dispatch(Waiting waiting) {
    dispatchedSinceGiveBack_ = true;
    {
        std::lock_guard lock(queueMutex_);
        // Whole requests wait for a worker in a queue as long as the waiting room; beyond it the
        // server is busy.
        if (static_cast<int>(whole_.size()) < limits_.maxWaiting) {
            whole_.push_back(std::move(waiting));
            if (!idle_.empty()) {
                Worker* worker = idle_.back();
                idle_.pop_back();
                worker->called = true;
                worker->wake.notify_one();
            }
            return;
        }
    }
    answerAndClose(waiting.sock, "503 Service Unavailable", kBusyBody);
}

void ConnectionGate::work(Worker& self) {
    for (;;) {
        Waiting next;
        {
            std::unique_lock lock(queueMutex_);
            // A worker just done takes a queued request at once; called but beaten to it by
            // such a one, it waits again.
            while (!stopping_ && whole_.empty()) {
                idle_.push_back(&self);
                self.wake.wait(lock, [&] { return stopping_ || self.called; });
                self.called = false;
            }
            if (stopping_) return;
            next = std::move(whole_.front());
            whole_.pop_front();
        }
        const socket_t sock = next.sock;
        try {
            serveAndHandBack(std::move(next));
        } catch (const std::bad_alloc&) {
            // There was no memory for this request: its caller is told to try again, and the
            // worker serves on.
            sendAndClose(sock, kTryAgainReply);
        }
        AllocationReserve::restore();
    }
}

void ConnectionGate::serveAndHandBack(Waiting next) {
    // What its body holds is free again once the request has been served.
    Served served = serve_(next.sock, std::move(next.received), std::move(next.body));
    const Clock::time_point now = Clock::now();
    Waiting again;
    again.sock = next.sock;
    again.address = std::move(next.address);
    again.received = std::move(served.received);
    again.since = now;
    switch (served.next) {
        case Served::Next::Close:
            ::shutdown(again.sock, SHUT_WR);
            again.received.clear();
            again.phase = Phase::Draining;
            break;
        case Served::Next::KeepAlive:
            // The connection waits for its next request without a thread.
            again.keptAlive = true;
            if (!again.received.empty()) again.firstByte = now;
            break;
        case Served::Next::AwaitBody:
            // The body's own rate and deadline count from its first byte: a caller told to go on
            // has only now begun to send it.
            again.phase = Phase::Body;
            again.wholeSize = served.wholeSize;
            again.counted = again.received.size();
            again.body = std::move(served.body);
            break;
    }
    handBack(std::move(again));
}

}  // namespace qv
