#pragma once

#include "base/PushLimits.h"
#include "server/BodyCost.h"
#include "server/BodyRoom.h"

#include <chrono>
#include <cstddef>

namespace qv {

// How long and how many: the bounds that keep slow, idle or flooding callers from holding the
// server. A connection waits, without a thread, until its request has arrived whole, body
// included; only then does a worker serve it.
struct ConnectionLimits {
    // Requests served at once, each on a worker thread of its own.
    int maxConnections = 64;
    // Connections whose request has not arrived whole (kept-alive ones waiting for their next
    // request included), held without a thread. Beyond the total or an address's share, the
    // longest-waiting one (of that address) is answered 503 and closed.
    int maxWaiting = 512;
    int maxWaitingPerAddress = 32;
    // From the first byte of a request until its headers have arrived, however slowly they trickle
    // in; and how long a body, small or large, may take to start once they have.
    std::chrono::milliseconds headerTimeout{10000};
    // Below this rate, counted from a request's first byte (and again from the first byte of its
    // body) after a second's grace, it is dropped. A body may take as long to start as headers may
    // take to arrive: on a slow line the caller told to go on hears so late, and its first bytes
    // come later still. A body given up is answered 408.
    std::size_t minBytesPerSecond = 256;
    // A request line and headers longer than this, or of more lines, are answered 431 and closed.
    std::size_t maxHeaderBytes = 32 * 1024;
    std::size_t maxHeaderLines = 100;
    // Bodies up to this size arrive whole before a worker takes the request; a larger one, or one
    // the caller sends once told to go on, is waited for once a worker has admitted the request by
    // its path and session.
    std::size_t maxHeldBody = 64 * 1024;
    // The desktop's largest push page of ordinary rows: 500 changes, the most a page holds, of its
    // widest rows (a note or an invoice of some 45 columns, about 2 KB with its change record)
    // come to about a megabyte. Only rows with long texts make larger pages.
    static constexpr std::size_t kOrdinaryPageBytes = std::size_t{1} << 20;
    // What a page waited for holds with its headers, read and parsed (BodyCost): an ordinary one,
    // and the largest a push may be.
    static constexpr std::size_t kOrdinaryPageCost = BodyCost::ofAwaited(kOrdinaryPageBytes + 32 * 1024,
                                                                         kOrdinaryPageBytes);
    static constexpr std::size_t kLargestPushCost = BodyCost::ofAwaited(PushLimits::kMaxBodyBytes + 32 * 1024,
                                                                        PushLimits::kMaxBodyBytes);
    // Of the room below, what only the first body of a signed-in caller holding nothing, from an
    // address holding nothing, may draw on, one costing no more than an ordinary page (a growing
    // body never takes it): room for ordinary pages of many accounts at once, however many callers
    // hold large bodies. An outsider needs as many addresses as it holds pages, beside one for a
    // largest body, to keep another's page out: 32. Four accounts holding one large body each once
    // filled the room, and every other push was refused until they ended; then one large body and
    // one of 1.29 MB, beside it, took all that was kept; then one large body and three pages of
    // 1,048,000 bytes, from four addresses, kept every desktop's page out.
    static constexpr int kOrdinaryPagesKept = 31;
    std::size_t reservedForOrdinaryBodies = kOrdinaryPagesKept * kOrdinaryPageCost;
    std::size_t reservedPerCaller = kOrdinaryPageCost;
    // What the bodies waited for of one caller (an account, or an address without a session) may
    // hold, and those of one address whatever accounts it calls with: one largest push with its
    // headers, read and parsed. Four bodies of one account that sent nothing once held all of the
    // room, and every other push waited for was refused; so did one address holding a page-sized
    // body from each of fifteen accounts it had just signed up.
    std::size_t maxAwaitedBodyBytesPerCaller = kLargestPushCost;
    // What the bodies waited for of callers without a session (sign-in, sign-up, reset forms,
    // whose callers asked to be told to go on) may hold together, outside the reserve: 157 such
    // bodies from 45 addresses once held all of the room, and every larger push was refused.
    static constexpr std::size_t kBodiesWithoutSession = std::size_t{8} << 20;
    std::size_t maxAwaitedBodyBytesWithoutSession = kBodiesWithoutSession;
    // What request bodies may hold together: each body waited for once admitted, counted at its
    // declared size with what reading and parsing it will hold (BodyCost) until its request has
    // been served, so that a body once admitted is never refused after its upload; and what a body
    // grows to as it is read past that (a gzip body grows far past its declared size). A caller
    // who declares much and sends little cannot make the server set aside more than this. A
    // request past it is answered 503 with a time to try again. Room for one largest push beside
    // the reserve and what callers without a session hold: 222.5 + 31 x 26.0 + 8 = 1,037.5 MiB, the
    // most the server's bodies hold however many callers send them.
    std::size_t maxAwaitedBodyBytes =
        kLargestPushCost + kOrdinaryPagesKept * kOrdinaryPageCost + kBodiesWithoutSession;

    BodyRoom::Bounds bodyRoomBounds() const {
        return {maxAwaitedBodyBytes, maxAwaitedBodyBytesPerCaller, reservedForOrdinaryBodies, reservedPerCaller,
                maxAwaitedBodyBytesWithoutSession};
    }
    // For a body once it has started, and for the reply once a worker serves the request.
    std::chrono::milliseconds requestTimeout{120000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // How long one read or write may wait without any progress.
    std::chrono::milliseconds ioTimeout{5000};
    // Connections the system may queue before they are accepted.
    int listenBacklog = 1024;
};

}  // namespace qv
