/*
 * Keeps callbacks under rising handles and calls them, in the order they were added, from a copy
 * of the list, so one that is removed while a round is running may still be called in that round.
 */
#include "db/ChangeNotifier.h"

#include <algorithm>

namespace qv {

int ChangeNotifier::addListener(Listener listener) {
    std::lock_guard<std::mutex> guard(mutex_);
    const int handle = nextHandle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void ChangeNotifier::removeListener(int handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}

void ChangeNotifier::notifyListeners() const {
    // Called outside the lock so that a listener may add or remove listeners.
    std::vector<std::pair<int, Listener>> snapshot;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        snapshot = listeners_;
    }
    for (const auto& [handle, listener] : snapshot) {
        listener();
    }
}

}  // namespace qv
