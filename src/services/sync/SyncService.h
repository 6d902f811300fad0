#pragma once

#include "base/Json.h"
#include "base/PushLimits.h"
#include "db/sync/SyncOutbox.h"
#include "services/sync/PushBodyText.h"
#include "services/sync/PushResponse.h"
#include "services/sync/SyncApi.h"
#include "services/sync/SyncResult.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;
struct TableMetaEntry;

// Keeps one company's local rows in step with the server: push this machine's changes, pull the
// others' and apply them by version, or download the company whole when it was never pulled here.
// Calls block (run them off the UI thread). A new instance per use.
class SyncService {
public:
    // How far one run goes before it stops and leaves the rest to the next run: a server whose
    // replies always say more follows once kept a sync running for ever.
    struct Limits {
        int maxPullPages = 1000;
        std::chrono::seconds maxPullTime{30 * 60};
        // Pages of one table in a full download; the download starts again when it stops.
        int maxTablePages = 10000;
        // The largest push body; pages are cut below what the server reads.
        std::size_t maxPushBytes = PushLimits::kMaxBodyBytes;
    };

    SyncService() = default;
    explicit SyncService(Limits limits) : limits_(limits) {}

    // As many changes as one push request may carry: every request costs a round trip and a
    // transaction on each side, whatever its size. Pages of large rows hold fewer, to stay
    // within `Limits::maxPushBytes`.
    static constexpr int kPushPageSize = SyncApi::kMaxPushChanges;
    static constexpr int kChunkSize = 400;

    // The whole run for one company. Never raises: failures are logged and the stored cursors stay
    // those of the last completed step; the result says whether the run completed.
    SyncResult sync(const std::string& companyId);
    // Runs of one company never overlap in this process: a push or sync started while another is
    // going waits for it to end, then runs.
    // Sends the company's queued local changes. Raises only when the database cannot be opened or
    // the push cursor read; a refused or failed push is logged, reported in the result, and
    // leaves what was not accepted queued.
    SyncResult pushChanges(const std::string& companyId);
    // Downloads the company's snapshot; the server time to store as the pull cursor. Raises.
    std::int64_t bootstrapSync(const std::string& companyId);
    // Pages through the tables the snapshot leaves out. Raises.
    void paginatedSync(const std::string& companyId);
    // Starts the paged download on a background thread and returns; it clears the full-download
    // flag when it completes and logs a failure otherwise (the flag then stays, so the next run
    // downloads again). Never raises.
    void runPaginatedInBackground(const std::string& companyId);
    // The full download a first login needs: `downloadSnapshot`, then the paged part in the
    // background. Raises when the snapshot fails (the mark stays, so the next run resumes).
    void startFullDownload(const std::string& companyId);
    // The first part of it: marks the download as started before anything is fetched, then stores
    // the snapshot and its time as the pull cursor. A caller that may no longer want the rest
    // (the person left the sign-in meanwhile) starts the paged part itself. Raises.
    void downloadSnapshot(const std::string& companyId);

    // How many of the company's local changes wait to be sent (the rows the server refused are
    // not among them). Reads the queue's count only, so it is cheap on a long queue.
    static std::int64_t changesWaiting(const std::string& companyId);

    // Whether a paged download of the company is running in this process.
    static bool isDownloading(const std::string& companyId);
    // Waits for every background download to end.
    static void waitForBackgroundDownloads();
    // Asks running background downloads to stop at their next page and waits for them; their
    // companies keep the full-download flag. For program exit and tests.
    static void stopBackgroundDownloads();

private:
    Limits limits_;

    // The push of a run that holds the company's turn.
    SyncResult pushQueued(const std::string& companyId);
    SyncResult pullChanges(const std::string& companyId);
    // Rows a pull could not store are kept aside for the company; the rest of the page is applied.
    // The page's payloads are moved out into the rows written. The documents the page touched are
    // noted with it, to be settled once a pull has run to its end.
    void applyChanges(Json& changes, const std::string& companyId);
    // Which documents a settling looks at: those the pulls noted, or every one of the company
    // (after a whole download).
    enum class Settling { Pulled, WholeBook };
    // Keeps one save of each document that two machines saved before either synced and forgets
    // what the pulls noted; what it writes goes with the next push. Failures are logged, and the
    // notes then stay for the next settling.
    static void settleConcurrentSaves(const std::string& companyId, Settling what);
    // Tries the rows kept aside again: a renamed local row or a parent that has since arrived
    // lets them in.
    static void retryHeldRows(const std::string& companyId);
    // The server took the page's rows but those it names as refused: those stay queued and are
    // marked with the reason; the accepted ones leave the queue and lose any earlier mark.
    using PendingIt = std::vector<SyncOutbox::Pending>::const_iterator;
    // A push page on its way to the server. The next page is read and built while it travels, so
    // this machine's work and the server's overlap.
    struct PageInFlight {
        std::string table;
        std::shared_ptr<const std::vector<SyncOutbox::Pending>> window;
        std::size_t first = 0;
        std::size_t last = 0;
        std::shared_future<PushResponse> reply;
    };
    // Sends the window's queued rows in pages within the page size and `maxPushBytes`. A row too
    // large for any page stays queued and is marked refused with the reason; the rest go on.
    void pushWindow(const std::string& companyId, const TableMetaEntry& table,
                    const std::shared_ptr<const std::vector<SyncOutbox::Pending>>& window,
                    std::optional<PageInFlight>& inFlight, std::optional<std::int64_t>& greatestSent) const;
    static void holdTooLarge(const std::string& companyId, const TableMetaEntry& table,
                             const SyncOutbox::Pending& entry, std::size_t bytes, std::size_t maxBytes);
    // Sends `body` once the page in flight is answered, then settles that one; `page` is then in flight.
    static void sendPage(const std::string& companyId, PageInFlight page, PushBodyText body,
                         std::optional<PageInFlight>& inFlight, std::optional<std::int64_t>& greatestSent);
    static void settlePushedPage(const std::string& companyId, const PageInFlight& page, const PushResponse& reply,
                                 std::optional<std::int64_t>& greatestSent);
    SyncResult fullSync(const std::string& companyId);
    void applySnapshotRows(const std::string& table, const Json& rows, const std::string& companyId);
    static int priorityFor(const std::string& table);
};

}  // namespace qv
