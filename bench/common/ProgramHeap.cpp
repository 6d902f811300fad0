// Every benchmark runs with the desktop program's heap settings, so that what it times is what
// the program does, page faults included.
#include "base/HeapRetention.h"

namespace {

const bool kApplied = [] {
    qv::HeapRetention::apply();
    return true;
}();

}  // namespace
