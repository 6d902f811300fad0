#pragma once

#include "server/BodyRoom.h"
#include "server/ConnectionLimits.h"

#include <httplib.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv {

// Holds accepted connections until their request has arrived whole, body included, on one thread
// that waits on all of them, and then hands each to one of a fixed set of workers. A caller that
// trickles its headers or its body, floods them, or sends nothing holds a buffer and a socket,
// never a thread, and is dropped once it breaks a bound; callers whose requests arrive whole are
// served meanwhile. A body larger than the gate holds unasked, or one the caller sends only once
// told to go on, is waited for only after a worker has admitted the request by its headers and
// drawn room for it among the bodies waited for; its buffer grows as it arrives. A request there
// is no memory for is answered busy, and the gate serves on.
class ConnectionGate {
public:
    // What became of a connection a worker took.
    struct Served {
        enum class Next {
            // Answered; the connection is closed once the caller has stopped sending.
            Close,
            // Answered; `received` is what has already arrived of the next request.
            KeepAlive,
            // Admitted by its headers; `received` is the request so far, to be served again once
            // it has grown to `wholeSize` bytes.
            AwaitBody,
        };
        Next next = Next::Close;
        std::string received;
        std::size_t wholeSize = 0;
        // For AwaitBody: the room drawn for the body (roomForBody), held until it has been served.
        BodyRoom::Hold body;
    };
    // Serves the request whose bytes so far are `received`: the whole request, or its headers
    // alone when they are to be admitted first (`wholeRequest` says which). `body`: the room its
    // body was admitted with, held while it is served; empty for a request not yet admitted.
    using Serve = std::function<Served(socket_t sock, std::string received, BodyRoom::Hold body)>;

    // What the bytes received so far make of a request the gate waits for unasked.
    enum class Arrival { Partial, Whole, HeadersFirst, TooLarge };
    static Arrival arrival(const std::string& received, const ConnectionLimits& limits);
    // Whether `received` holds a request's headers and all the body they declare.
    static bool wholeRequest(const std::string& received);
    // The request without its Expect header, for reading it again once the caller, told to go on,
    // has sent its body: it must not be told twice.
    static std::string withoutExpect(std::string received);

    ConnectionGate(ConnectionLimits limits, Serve serve);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Takes over an accepted connection; returns at once.
    void admit(socket_t sock);
    // Room for a request of `wholeSize` bytes from `caller` whose body is to be waited for: empty
    // when the bodies already hold too much of what they may hold together, or the caller too much
    // of its share.
    BodyRoom::Hold roomForBody(std::size_t wholeSize, BodyRoom::Caller caller) {
        return bodyRoom_.draw(std::move(caller), wholeSize);
    }
    // The room the bodies draw on, for what a body grows to as it is read.
    BodyRoom& bodyRoom() { return bodyRoom_; }
    // Closes every waiting connection and waits for the workers to finish what they serve.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase {
        // Headers, and a body small enough to be held unasked.
        Request,
        // An admitted body, up to `wholeSize`.
        Body,
        // Answered and shut for writing: what the caller still sends is read and dropped, so that
        // closing does not reset the connection before the caller has read its answer.
        Draining,
    };
    struct Waiting {
        socket_t sock = INVALID_SOCKET;
        std::string address;
        std::string received;
        Clock::time_point since;
        // Whence the minimum rate counts; none while a kept-alive connection is idle.
        std::optional<Clock::time_point> firstByte;
        // Bytes received before `firstByte`, not counted for the rate.
        std::size_t counted = 0;
        // Waiting for a further request after one was served.
        bool keptAlive = false;
        Phase phase = Phase::Request;
        std::size_t wholeSize = 0;
        // The room its body was admitted with, until the request has been served.
        BodyRoom::Hold body;
    };

    void watch();
    // One wait for whatever comes, and what follows from it.
    void watchOnce(std::vector<pollfd>& fds, std::vector<std::list<Waiting>::iterator>& order);
    void takeIncoming();
    // Once every worker waits again after serving, the heap hands back what the requests freed
    // (at most once a second).
    void giveBackWhenIdle();
    void hold(Waiting waiting);
    // Closes the waiting connection that has waited longest among those `among` accepts: one
    // already answered or idle and kept alive before any other.
    void makeRoom(const std::function<bool(const Waiting&)>& among);
    // Reads what is there; false when the connection ended or broke a bound (it is then closed).
    bool readFrom(Waiting& waiting);
    // Adds what arrived to what the connection holds; false when there is no memory for it.
    static bool append(Waiting& waiting, const char* data, std::size_t size) noexcept;
    // A small body held unasked, once its headers are in, is waited for as an admitted one is.
    void awaitHeldBody(Waiting& waiting) const;
    bool arrived(const Waiting& waiting) const;
    bool outOfTime(const Waiting& waiting, Clock::time_point now) const;
    // Closes a connection the stop finds: a request it cuts short is told to try again (a caller
    // told nothing takes the closed connection for a failure, where the server, or its next run,
    // takes the request shortly), an idle or answered connection is closed without a word.
    static void closeOnStop(const Waiting& waiting);
    // Takes the connection out of the waiting room.
    Waiting release(std::list<Waiting>::iterator it);
    void dispatch(Waiting waiting);
    // Hands a connection back from a worker to the watching thread.
    void handBack(Waiting waiting);
    // A worker thread and its call to take a whole request.
    struct Worker {
        std::condition_variable wake;
        bool called = false;
        std::thread thread;
    };
    void work(Worker& self);
    // Serves a whole request on the worker's thread and hands its connection back.
    void serveAndHandBack(Waiting next);

    const ConnectionLimits limits_;
    const Serve serve_;
    // Declared before the connections that hold room in it, so that it outlives them.
    BodyRoom bodyRoom_;
    int wake_ = -1;
    bool stopping_ = false;

    std::mutex incomingMutex_;
    std::vector<Waiting> incoming_;

    // Owned by the watching thread.
    std::list<Waiting> waiting_;
    std::map<std::string, int> perAddress_;
    std::vector<char> chunk_;
    bool dispatchedSinceGiveBack_ = false;
    Clock::time_point lastGiveBack_{};

    std::mutex queueMutex_;
    std::deque<Waiting> whole_;
    // The workers waiting for a request, the one that finished last at the back: it takes the
    // next request, with its heap and caches still warm. Handed round all of them in turn, each
    // request would meet a heap that had sat idle and gone cold.
    std::vector<Worker*> idle_;

    std::thread watcher_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace qv
