#pragma once

#include "server/ConnectionLimits.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv {

// Holds accepted connections until their request has arrived whole, on one thread that waits on
// all of them, and then hands each to one of a fixed set of workers. A caller that trickles its
// headers, floods them, or sends nothing holds a buffer and a socket, never a thread, and is
// dropped once it breaks a bound; callers whose requests arrive whole are served meanwhile.
class ConnectionGate {
public:
    // Serves the request whose first bytes are `received`; what has already arrived of the next
    // request when the connection stays open, nothing when it was closed.
    using Serve = std::function<std::optional<std::string>(socket_t sock, std::string received)>;

    // What the bytes received so far make of a request.
    enum class Arrival { Partial, Whole, TooLarge };
    static Arrival arrival(const std::string& received, const ConnectionLimits& limits);

    ConnectionGate(ConnectionLimits limits, Serve serve);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Takes over an accepted connection; returns at once.
    void admit(socket_t sock);
    // Closes every waiting connection and waits for the workers to finish what they serve.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        socket_t sock;
        std::string address;
        std::string received;
        Clock::time_point since;
        // When the first byte of the request came; none while a kept-alive connection is idle.
        std::optional<Clock::time_point> firstByte;
        // Waiting for a further request after one was served.
        bool keptAlive = false;
    };

    void watch();
    void takeIncoming();
    void hold(Waiting waiting);
    // Closes the waiting connection that has waited longest among those `among` accepts, an
    // idle kept-alive one before any other.
    void makeRoom(const std::function<bool(const Waiting&)>& among);
    // Reads what is there; false when the connection ended or broke a bound (it is then closed).
    bool readFrom(Waiting& waiting);
    bool outOfTime(const Waiting& waiting, Clock::time_point now) const;
    // Takes the connection out of the waiting room.
    Waiting release(std::list<Waiting>::iterator it);
    void dispatch(Waiting waiting);
    void work();

    const ConnectionLimits limits_;
    const Serve serve_;
    int wake_ = -1;
    bool stopping_ = false;

    std::mutex incomingMutex_;
    std::vector<Waiting> incoming_;

    // Owned by the watching thread.
    std::list<Waiting> waiting_;
    std::map<std::string, int> perAddress_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Waiting> whole_;

    std::thread watcher_;
    std::vector<std::thread> workers_;
};

}  // namespace qv
