#pragma once

namespace qv {

// Memory the server's program sets aside so that a request an allocation failed for can end.
// Freeing a parsed body's tree takes memory of its own (the JSON library walks it with a list it
// allocates), and an allocation failing there ends the program: a server let map 1,500,000 KB
// ended so, where the request that ran short would have been answered. When an allocation finds
// no memory, the reserve goes back to the system and the allocation fails still, so its request
// unwinds with room to free what it held and is answered; the reserve is set aside again once a
// request has been served.
class AllocationReserve {
public:
    // Call once at start, from the server's own program: a server run inside another program
    // leaves that program's allocations as they are.
    static void install();
    // Sets the reserve aside again where a failed allocation spent it; does nothing otherwise,
    // or while there is still no memory for it.
    static void restore() noexcept;
};

}  // namespace qv
