#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qv {

// A list of callbacks told that something changed, so that screens showing the affected rows can
// read them again. Listeners are called on the thread that made the change, after it.
class ChangeNotifier {
public:
    using Listener = std::function<void()>;

    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;
    virtual ~ChangeNotifier() = default;

    // A handle for removeListener.
    int addListener(Listener listener);
    void removeListener(int handle);

protected:
    void notifyListeners() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};

}  // namespace qv
