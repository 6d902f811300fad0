#pragma once

namespace qv {

// How the server's heap gives back what it frees. Request bodies and replies of tens of megabytes
// come and go on up to 64 worker threads at once (a flood of gzip bodies inflates each as far as
// it may). Left to the C library's own settings, such blocks are carved from one arena per busy
// thread and stay there once freed: three floods of 64 gzip bodies left the server at 2.2 GB
// resident with 5.5 MB in use. The arenas are few, the largest blocks are mapped apart and
// unmapped once freed, and what the arenas hold free is given back once the workers are idle,
// so what a flood took is given back as it ends; ordinary calls reuse what the calls before them
// freed. The desktop program keeps freed memory instead (HeapRetention): it reuses it for its
// next report.
class ServerHeap {
public:
    // Call once at start, before any thread is made. Does nothing where the C library offers no
    // such settings.
    static void apply();
    // Hands back to the system what the heap holds free, in every arena: the trees of a large
    // push's rows are small blocks, kept in the arenas once freed however the heap is set. Does
    // nothing unless apply() was called.
    static void giveBack();
};

}  // namespace qv
