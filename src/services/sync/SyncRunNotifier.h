#pragma once

#include "db/ChangeNotifier.h"
#include "services/sync/SyncResult.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

// The sync runs of this process, whichever started them: the scheduler, a screen, a resume or a
// company switch. It tells whoever shows rows a sync may change (the main window's years, for
// one) that a run has ended, and whoever shows the syncing itself whether one is going and how
// the last one ended: a page opened while a run goes on shows it running, not what it remembers.
// Listeners are called on the thread that ran the sync, once the run no longer counts as going.
class SyncRunNotifier : public ChangeNotifier {
public:
    static SyncRunNotifier& instance();

    // One run of a company's sync, going from its making (while it waits for its turn too) until
    // it is destroyed; then it counts no more and the listeners are told. A run that never said
    // how it ended counts as failed.
    class Run {
    public:
        explicit Run(std::string companyId);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        void ended(SyncResult result) { result_ = std::move(result); }

    private:
        std::string companyId_;
        SyncResult result_ = SyncResult::failed("The sync stopped");
    };

    // Whether a sync of the company is going in this process.
    bool isRunning(const std::string& companyId) const;
    // How the company's last sync in this process ended; none before one has.
    std::optional<SyncResult> lastResult(const std::string& companyId) const;

private:
    void started(const std::string& companyId);
    void finished(const std::string& companyId, const SyncResult& result);

    mutable std::mutex mutex_;
    std::map<std::string, int> going_;
    std::map<std::string, SyncResult> last_;
};

}  // namespace qv
