#include "services/sync/SyncRunNotifier.h"

namespace qv {

SyncRunNotifier& SyncRunNotifier::instance() {
    static SyncRunNotifier notifier;
    return notifier;
}

}  // namespace qv
