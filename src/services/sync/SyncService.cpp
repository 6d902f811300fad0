#include "services/sync/SyncService.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/documents/ConcurrentSaves.h"
#include "db/documents/LostPostings.h"
#include "db/documents/UnsettledSaves.h"
#include "db/sync/SyncDirtyMarker.h"
#include "db/sync/SyncHeldRows.h"
#include "db/sync/SyncOutbox.h"
#include "db/sync/SyncRefusals.h"
#include "services/settings/StorageService.h"
#include "services/sync/SyncApi.h"
#include "services/sync/PushBodyText.h"
#include "services/sync/SyncIssues.h"
#include "services/sync/SyncFailureWords.h"
#include "services/sync/SyncPageWriter.h"
#include "services/sync/SyncRowWriter.h"
#include "services/sync/SyncRunNotifier.h"
#include "services/settings/SyncState.h"
#include "services/sync/TableMeta.h"
#include "services/workers/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace qv {

namespace {

constexpr const char* kSyncServiceCaller = "SyncService";
constexpr std::chrono::milliseconds kPagePause{1};

// The paged downloads running in this process, each on a worker of the program's pool. Created
// after the database, the preference store and the pool, so at exit it is destroyed (and its
// downloads stopped) before them.
class BackgroundDownloads {
public:
    static BackgroundDownloads& instance() {
        AppDatabase::instance();
        WorkerPool::instance();
        static BackgroundDownloads downloads;
        return downloads;
    }
    ~BackgroundDownloads() { stopAll(); }

    // False when a download of the company is already running.
    bool start(const std::string& companyId, std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            if (!running_.insert(companyId).second) return false;
        }
        WorkerPool::instance().start([this, companyId, work = std::move(work)] {
            work();
            std::lock_guard done(mutex_);
            running_.erase(companyId);
            ended_.notify_all();
        });
        return true;
    }
    bool isRunning(const std::string& companyId) {
        std::lock_guard lock(mutex_);
        return running_.count(companyId) > 0;
    }
    void waitAll() {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return running_.empty(); });
    }
    void stopAll() {
        stopping_ = true;
        waitAll();
        stopping_ = false;
    }
    void throwIfStopping() const {
        if (stopping_) throw AppError("Download stopped");
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::set<std::string> running_;
    std::atomic<bool> stopping_{false};
};

// One push or sync of a company at a time in this process. The screens and the scheduler each make
// their own service, so a backup pressed while the scheduler synced sent the same queued rows
// beside it and both settled them at once; now a run that finds another going waits for its end.
class CompanyRuns {
public:
    class Turn {
    public:
        Turn(CompanyRuns& runs, std::string companyId) : runs_(runs), companyId_(std::move(companyId)) {}
        ~Turn() { runs_.release(companyId_); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        CompanyRuns& runs_;
        std::string companyId_;
    };

    static CompanyRuns& instance() {
        static CompanyRuns runs;
        return runs;
    }

    Turn take(const std::string& companyId) {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [&] { return running_.count(companyId) == 0; });
        running_.insert(companyId);
        return Turn(*this, companyId);
    }

private:
    void release(const std::string& companyId) {
        {
            std::lock_guard lock(mutex_);
            running_.erase(companyId);
        }
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::set<std::string> running_;
};

// The failure's own text goes to the log with the result; a person reads it in words.
SyncResult failureOf(const std::exception& error) { return SyncResult::failed(error.what(), SyncFailureWords::of(error)); }

bool isExactlyTrue(const Json& reply, const char* member) {
    return reply.contains(member) && reply[member].is_boolean() && reply[member].get<bool>();
}

// Which rows of a table belong to the company being synced (the table is aliased `t`).
std::string companyScope(const std::string& table) {
    if (table == "tenant") return "t.tenant_id = (SELECT c.tenant_id FROM company c WHERE c.company_id = ?)";
    return "t.company_id = ?";
}

// Queued rows are read a window of many pages at a time, so a large push does not run one query
// per page.
constexpr int kPushWindowPages = 10;

// One log line per pulled page: a line per row filled the log on large downloads.
std::string pageSummary(const std::vector<Json*>& ordered) {
    std::string summary;
    std::size_t deletes = 0;
    for (std::size_t i = 0; i < ordered.size();) {
        const std::string& table = (*ordered[i])["table_name"].get_ref<const std::string&>();
        std::size_t count = 0;
        for (; i < ordered.size() && (*ordered[i])["table_name"] == table; ++i, ++count) {
            if ((*ordered[i])["operation"] == "DELETE") ++deletes;
        }
        summary += (summary.empty() ? "" : ", ") + table + " " + std::to_string(count);
    }
    return "UPSERT === " + std::to_string(ordered.size()) + " changes (" + summary + "), " +
           std::to_string(deletes) + " deletes";
}

const Json& requireMember(const Json& change, const char* member) {
    if (!change.contains(member) || change[member].is_null()) {
        throw AppError(std::string("Pulled change has no ") + member);
    }
    return change[member];
}

// A pulled change must carry what applying it and moving the cursor read.
void checkPulledChange(const Json& change);

// Every change of a page is checked before any is read: the cursor moves over the page first.
void checkPulledPage(const Json& changes) {
    for (const Json& change : changes) checkPulledChange(change);
}

std::string stoppedAfterPages(int pages) {
    return "The server kept sending changes: the sync stopped after " + std::to_string(pages) +
           " pages and carries on with the next sync";
}

void checkPulledChange(const Json& change) {
    if (!change.is_object()) throw AppError("Pulled change is not an object");
    if (!requireMember(change, "table_name").is_string()) throw AppError("Pulled change has no table_name");
    if (!requireMember(change, "row_id").is_string()) throw AppError("Pulled change has no row_id");
    if (!requireMember(change, "operation").is_string()) throw AppError("Pulled change has no operation");
    if (!requireMember(change, "updated_at").is_number_integer()) throw AppError("Pulled change has no updated_at");
    // A version of another type would lose every comparison and the change would be dropped
    // while the cursor moves past it.
    if (!requireMember(change, "row_version").is_number_integer()) throw AppError("Pulled change has no row_version");
    if (!requireMember(change, "device_id").is_string()) throw AppError("Pulled change has no device_id");
    if (change["operation"] != "DELETE" && !requireMember(change, "payload").is_object()) {
        throw AppError("Pulled change has no payload");
    }
}

// Where a pulled row shows that a document may have been saved on two machines.
void noteDocument(const Json& change, ConcurrentSaves::Scope& touched) {
    const std::string& table = change["table_name"].get_ref<const std::string&>();
    if (ConcurrentSaves::isDocumentTable(table)) {
        touched.docIds.insert(change["row_id"].get<std::string>());
        return;
    }
    const bool lines = table == "line_item";
    if (!lines && table != "stock_transaction") return;
    const auto payload = change.find("payload");
    if (payload == change.end() || !payload->is_object()) return;
    const auto named = payload->find(lines ? "doc_id" : "ref_no");
    if (named == payload->end() || !named->is_string()) return;
    (lines ? touched.docIds : touched.challanNumbers).insert(named->get<std::string>());
}

}  // namespace

int SyncService::priorityFor(const std::string& table) { return TableMeta::priorityFor(table); }

SyncResult SyncService::sync(const std::string& companyId) {
    // Made before the turn is taken: a run waiting for its turn is going too, and the run ends
    // (its listeners told) once the turn is free again.
    SyncRunNotifier::Run run(companyId);
    const CompanyRuns::Turn turn = CompanyRuns::instance().take(companyId);
    SyncResult result = SyncResult::completed();
    try {
        if (SyncState::isFullSyncInProgress(companyId)) {
            // A second full download would write over the one still running; it finishes the job.
            if (isDownloading(companyId)) {
                AppLogger::i("Full download still running for company " + companyId, kSyncServiceCaller);
                result = SyncResult::failed("The full download of this company is still running");
            } else {
                result = fullSync(companyId);
            }
        } else {
            result = pushQueued(companyId);
            const SyncResult fetched =
                SyncState::getLastPulledAt(companyId) != 0 ? pullChanges(companyId) : fullSync(companyId);
            if (result.isCompleted()) result = fetched;
            // What settling documents saved on two machines wrote goes in the same run: held back
            // to the next one, it would reach the others a round late and keep them settling.
            if (result.isCompleted() && changesWaiting(companyId) > 0) {
                result = pushQueued(companyId);
                // A pulled row kept aside for a number that a row deleted here still held (the
                // voucher of a posting undone under the number that stands, as a cash sale's) is
                // stored once that delete is pushed, so the books are whole after this sync.
                if (result.isCompleted()) retryHeldRows(companyId);
            }
        }
    } catch (const std::exception& error) {
        AppLogger::e("Sync Failed for company " + companyId, kSyncServiceCaller, error);
        result = failureOf(error);
    }
    run.ended(result);
    return result;
}

std::int64_t SyncService::changesWaiting(const std::string& companyId) {
    Database& db = AppDatabase::instance().database();
    std::int64_t waiting = 0;
    for (const TableMetaEntry& table : TableMeta::all()) {
        waiting += SyncOutbox::countPending(db, table.name, table.primaryKey, companyScope(table.name),
                                            Json::array({companyId}));
    }
    return waiting;
}

SyncResult SyncService::pushChanges(const std::string& companyId) {
    const CompanyRuns::Turn turn = CompanyRuns::instance().take(companyId);
    return pushQueued(companyId);
}

SyncResult SyncService::pushQueued(const std::string& companyId) {
    Database& db = AppDatabase::instance().database();
    const std::int64_t lastPushedAt = SyncState::getLastPushedAt(companyId);
    try {
        std::optional<std::int64_t> greatestSent;
        std::optional<PageInFlight> inFlight;
        for (const TableMetaEntry& table : TableMeta::all()) {
            std::int64_t afterChange = 0;
            for (;;) {
                const auto window = std::make_shared<const std::vector<SyncOutbox::Pending>>(
                    SyncOutbox::pending(db, table.name, table.primaryKey, companyScope(table.name),
                                        Json::array({companyId}), afterChange, kPushPageSize * kPushWindowPages));
                if (window->empty()) break;
                pushWindow(companyId, table, window, inFlight, greatestSent);
                afterChange = window->back().changeNo;
            }
        }
        if (inFlight) settlePushedPage(companyId, *inFlight, inFlight->reply.get(), greatestSent);
        // Shown as the last backup; left unset until something was sent.
        if (greatestSent) SyncState::setLastPushedAt(companyId, std::max(lastPushedAt, *greatestSent));
        return SyncResult::completed();
    } catch (const std::exception& error) {
        AppLogger::e("Push Failed for company " + companyId, kSyncServiceCaller, error);
        return failureOf(error);
    }
}

void SyncService::pushWindow(const std::string& companyId, const TableMetaEntry& table,
                             const std::shared_ptr<const std::vector<SyncOutbox::Pending>>& window,
                             std::optional<PageInFlight>& inFlight, std::optional<std::int64_t>& greatestSent) const {
    const std::string deviceId = DeviceContext::deviceId();
    const PushBodyText empty(companyId, deviceId);
    PushBodyText body = empty;
    std::size_t first = 0;
    const auto send = [&](std::size_t last) {
        if (first == last) return;
        AppLogger::i("Pushing " + std::to_string(body.count()) + " rows", kSyncServiceCaller);
        sendPage(companyId, PageInFlight{table.name, window, first, last, {}}, std::move(body), inFlight, greatestSent);
        body = empty;
    };
    for (std::size_t i = 0; i < window->size(); ++i) {
        if (body.count() == static_cast<std::size_t>(kPushPageSize)) {
            send(i);
            first = i;
        }
        std::size_t bytes = 0;
        if (body.addWithin(table, (*window)[i].row, limits_.maxPushBytes, bytes)) continue;
        if (body.count() > 0) {
            send(i);
            first = i;
            if (body.addWithin(table, (*window)[i].row, limits_.maxPushBytes, bytes)) continue;
        }
        // Too large for any page: it stays queued, and no page's range holds it.
        first = i + 1;
        holdTooLarge(companyId, table, (*window)[i], bytes, limits_.maxPushBytes);
    }
    send(window->size());
}

void SyncService::holdTooLarge(const std::string& companyId, const TableMetaEntry& table,
                               const SyncOutbox::Pending& entry, std::size_t bytes, std::size_t maxBytes) {
    const auto megabytes = [](std::size_t size) { return std::to_string((size + (std::size_t{1} << 20) - 1) >> 20); };
    const std::string reason = "It is too large to back up (" + megabytes(bytes) + " MB, at most " +
                               std::to_string(maxBytes >> 20) + " MB). Make it smaller, for example with shorter notes";
    AppLogger::w("Not sent, too large: " + table.name + " " + entry.rowId, kSyncServiceCaller);
    SyncRefusals::record(AppDatabase::instance().database(), companyId, table.name, entry.rowId, reason, Clock::now());
}

void SyncService::sendPage(const std::string& companyId, PageInFlight page, PushBodyText body,
                           std::optional<PageInFlight>& inFlight,
                           std::optional<std::int64_t>& greatestSent) {
    // Pages go one at a time and in order: the next leaves only once the server has answered the
    // one before, and a refusal or failure of that one stops the push before anything else is sent.
    // The sender of the next page is started before that answer comes and waits for it, so the
    // page leaves the moment the answer is in rather than once a thread has been made for it.
    std::optional<PageInFlight> previous = std::move(inFlight);
    inFlight.reset();
    std::shared_future<PushResponse> before = previous ? previous->reply : std::shared_future<PushResponse>();
    // There is no pause between pages: the push runs off the UI thread and holds the database
    // only while it settles a page, so screens are never kept waiting.
    page.reply = std::async(std::launch::async, [body = std::move(body), before]() mutable {
                     // Throws the failure of the page before, which this page then never leaves with.
                     if (before.valid()) before.get();
                     return SyncApi::instance().pushPage(std::move(body));
                 }).share();
    inFlight = std::move(page);
    if (previous) settlePushedPage(companyId, *previous, previous->reply.get(), greatestSent);
}

void SyncService::settlePushedPage(const std::string& companyId, const PageInFlight& page, const PushResponse& reply,
                                   std::optional<std::int64_t>& greatestSent) {
    const std::string& table = page.table;
    PendingIt first = page.window->cbegin() + static_cast<std::ptrdiff_t>(page.first);
    PendingIt last = page.window->cbegin() + static_cast<std::ptrdiff_t>(page.last);
    // Only the rows this page sent can be refused by its reply; a refusal naming any other row
    // would be kept for a row that never goes again, for good.
    std::set<std::string> sent;
    for (auto entry = first; entry != last; ++entry) sent.insert(entry->rowId);
    std::map<std::string, std::string> refused;
    for (const PushResponse::Refused& row : reply.refused) {
        if (row.table == table && sent.count(row.rowId)) refused[row.rowId] = row.reason;
    }
    // The accepted rows are the page itself unless some were refused; only then are they copied out.
    std::vector<SyncOutbox::Pending> kept;
    if (!refused.empty()) {
        for (auto entry = first; entry != last; ++entry) {
            if (!refused.count(entry->rowId)) kept.push_back(*entry);
        }
        first = kept.cbegin();
        last = kept.cend();
    }
    AppDatabase::instance().database().inTransaction([&](Txn& txn) {
        // A refused row keeps its place in the queue and goes again with the next push.
        SyncOutbox::markSent(txn, table, first, last);
        for (auto entry = first; entry != last; ++entry) SyncRefusals::clear(txn, table, entry->rowId);
        for (const auto& [rowId, reason] : refused) {
            AppLogger::w("Server refused " + table + " " + rowId + ": " + reason, kSyncServiceCaller);
            SyncRefusals::record(txn, companyId, table, rowId, reason, Clock::now());
        }
    });
    for (auto entry = first; entry != last; ++entry) {
        const std::int64_t at = entry->row.value("updated_at", std::int64_t{0});
        greatestSent = std::max(greatestSent.value_or(at), at);
    }
}

SyncResult SyncService::pullChanges(const std::string& companyId) {
    PullCursor cursor = SyncState::getPullCursor(companyId);
    SyncResult result = SyncResult::completed();
    const auto fetch = [&companyId](PullCursor from) {
        return std::async(std::launch::async,
                          [companyId, from] { return SyncApi::instance().pullChanges(companyId, from); });
    };
    const auto started = std::chrono::steady_clock::now();
    std::future<Json> next = fetch(cursor);
    // Whether the pull ran to its end, rather than stopping at a failure or a bound.
    bool whole = false;
    for (int pages = 1;; ++pages) {
        try {
            Json reply = next.get();
            const Json& changes = std::as_const(reply)["changes"];
            if (changes.empty()) {
                whole = true;
                break;
            }
            checkPulledPage(changes);
            const PullCursor before = cursor;
            cursor.advanceOver(changes);
            const bool hasMore = isExactlyTrue(reply, "has_more");
            // A page that leaves the cursor where it was would be asked for again and again.
            if (cursor == before && hasMore) {
                throw AppError("The server's pull reply does not move past the changes already received");
            }
            const bool outOfPages = pages >= limits_.maxPullPages;
            const bool outOfTime = std::chrono::steady_clock::now() - started >= limits_.maxPullTime;
            // The next page travels while this one is applied. Should this one fail, the answer
            // fetched ahead is waited for and thrown away, and the cursor stays before this page.
            if (hasMore && !outOfPages && !outOfTime) next = fetch(cursor);
            // The page is read for the last time: its rows are moved into the database.
            applyChanges(reply["changes"], companyId);
            SyncState::setPullCursor(companyId, cursor);
            if (!hasMore) {
                whole = true;
                break;
            }
            if (outOfPages) throw AppError(stoppedAfterPages(pages));
            if (outOfTime) {
                throw AppError("The sync ran for " + std::to_string(limits_.maxPullTime.count() / 60) +
                               " minutes and stopped; it carries on with the next sync");
            }
        } catch (const std::exception& error) {
            AppLogger::e("Pull Failed for company " + companyId, kSyncServiceCaller, error);
            result = failureOf(error);
            break;
        }
    }
    retryHeldRows(companyId);
    // The rows of one save may come over several pages, and a pull cut short may hold part of a
    // save: what the pages brought waits, noted in the file, for a pull that runs to its end.
    if (whole) {
        settleConcurrentSaves(companyId, Settling::Pulled);
    } else {
        AppLogger::i("Documents the pull brought are settled after the next whole pull of company " + companyId,
                     kSyncServiceCaller);
    }
    return result;
}

void SyncService::settleConcurrentSaves(const std::string& companyId, Settling what) {
    try {
        std::vector<LostPostings::Entry> undone;
        const int written = AppDatabase::instance().database().inTransaction([&](Txn& txn) {
            std::optional<ConcurrentSaves::Scope> scope;
            if (what == Settling::Pulled) scope = UnsettledSaves::of(txn, companyId);
            int settled = ConcurrentSaves::settle(txn, companyId, scope);
            UnsettledSaves::forget(txn, companyId);
            undone = LostPostings::undo(txn, companyId, settled);
            return settled;
        });
        for (const LostPostings::Entry& entry : undone) {
            const SyncIssues::Issue issue = SyncIssues::ofUndone(AppDatabase::instance().database(), entry);
            AppLogger::w(issue.title + ": " + issue.state + ". " + issue.reason, kSyncServiceCaller);
        }
        if (written == 0) return;
        AppLogger::i("Settled documents saved on two machines for company " + companyId + ": " +
                         std::to_string(written) + " rows",
                     kSyncServiceCaller);
        SyncDirtyMarker::instance().markDirty(companyId);
    } catch (const std::exception& error) {
        AppLogger::e("Documents saved on two machines could not be settled for company " + companyId,
                     kSyncServiceCaller, error);
    }
}

void SyncService::retryHeldRows(const std::string& companyId) {
    try {
        auto held = SyncHeldRows::forCompany(AppDatabase::instance().database(), companyId);
        if (held.empty()) return;
        std::stable_sort(held.begin(), held.end(), [](const SyncHeldRows::Entry& a, const SyncHeldRows::Entry& b) {
            return priorityFor(a.table) < priorityFor(b.table);
        });
        AppDatabase::instance().database().inTransaction([&](Txn& txn) {
            SyncPageWriter writer(txn, companyId);
            for (const SyncHeldRows::Entry& entry : held) writer.upsert(TableMeta::require(entry.table), entry.row);
            writer.finish();
        });
    } catch (const std::exception& error) {
        AppLogger::e("Rows kept aside could not be stored for company " + companyId, kSyncServiceCaller, error);
    }
}

void SyncService::applyChanges(Json& changes, const std::string& companyId) {
    // The page is ordered by reference, not copied: a page is thousands of whole rows.
    // Each change's place is read once, not at every comparison.
    struct Place {
        int priority;
        std::int64_t updatedAt;
        Json* change;
    };
    std::vector<Place> places;
    places.reserve(changes.size());
    checkPulledPage(changes);
    ConcurrentSaves::Scope touched;
    for (Json& change : changes) {
        places.push_back(Place{priorityFor(change["table_name"]), change["updated_at"].get<std::int64_t>(), &change});
        noteDocument(change, touched);
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.updatedAt < b.updatedAt;
    });
    std::vector<Json*> ordered;
    ordered.reserve(places.size());
    for (const Place& place : places) ordered.push_back(place.change);
    AppLogger::i(pageSummary(ordered), kSyncServiceCaller);
    AppDatabase::instance().database().inTransaction([&](Txn& txn) {
        SyncPageWriter writer(txn, companyId);
        // With the page's rows, so the documents they touch are never lost to a crash between.
        UnsettledSaves::note(txn, companyId, touched);
        for (Json* each : ordered) {
            Json& change = *each;
            const std::string& tableName = change["table_name"].get_ref<const std::string&>();
            const TableMetaEntry* table = TableMeta::find(tableName);
            if (!table) throw AppError("Unknown table " + tableName);
            // Each change is written once: its payload becomes the row rather than being copied. A
            // delete carries the row as the server holds it too: a mobile number it gave up before
            // it was deleted may be another row's now. A change that carries no row (a delete may
            // come so) changes the stamps of the row held here and nothing else.
            const bool deleted = change["operation"] == "DELETE";
            Json& payload = change["payload"];
            Json row = payload.is_object() && !payload.empty() ? std::move(payload)
                                                               : writer.storedRow(*table, change["row_id"]);
            row[table->primaryKey] = change["row_id"];
            row["updated_at"] = change["updated_at"];
            row["sync_version"] = change["row_version"];
            row["device_id"] = change["device_id"];
            row["is_deleted"] = deleted ? 1 : 0;
            if (deleted) {
                writer.markDeleted(*table, row);
            } else {
                writer.upsert(*table, row);
            }
        }
        writer.finish();
    });
}

SyncResult SyncService::fullSync(const std::string& companyId) {
    AppLogger::i("FULL SYNC STARTED for ============== " + companyId, kSyncServiceCaller);
    try {
        startFullDownload(companyId);
        return SyncResult::completed();
    } catch (const std::exception& error) {
        AppLogger::e("Full Sync Failed for company " + companyId, kSyncServiceCaller, error);
        return failureOf(error);
    }
}

void SyncService::startFullDownload(const std::string& companyId) {
    downloadSnapshot(companyId);
    runPaginatedInBackground(companyId);
}

void SyncService::downloadSnapshot(const std::string& companyId) {
    SyncState::setFullSyncInProgress(companyId, true);
    const std::int64_t serverTime = bootstrapSync(companyId);
    SyncState::setPullCursor(companyId, PullCursor{serverTime, std::nullopt, std::nullopt});
}

std::int64_t SyncService::bootstrapSync(const std::string& companyId) {
    AppLogger::i("BOOTSTRAP STARTED for ============== " + companyId, kSyncServiceCaller);
    AppDatabase::instance().database();
    const Json reply = SyncApi::instance().fullSyncBootstrap(companyId);
    // Nothing is cleared before the snapshot goes in: its rows are applied by version like pulled
    // ones, so rows this machine changed and has not pushed yet survive the download.
    std::vector<std::string> tables;
    for (const auto& [name, content] : reply["tables"].items()) {
        priorityFor(name);
        tables.push_back(name);
    }
    std::sort(tables.begin(), tables.end(),
              [](const std::string& a, const std::string& b) { return priorityFor(a) < priorityFor(b); });
    for (const std::string& name : tables) {
        const Json& content = reply["tables"][name];
        if (!content.is_object() || !content.contains("rows") || !content["rows"].is_array()) {
            throw AppError("Bootstrap reply has no rows for " + name);
        }
        applySnapshotRows(name, content["rows"], companyId);
    }
    AppLogger::i("BOOTSTRAP DONE", kSyncServiceCaller);
    return reply["server_time"].get<std::int64_t>();
}

void SyncService::applySnapshotRows(const std::string& tableName, const Json& rows, const std::string& companyId) {
    if (rows.empty()) return;
    const TableMetaEntry& table = TableMeta::require(tableName);
    for (std::size_t start = 0; start < rows.size(); start += kChunkSize) {
        const std::size_t end = std::min(rows.size(), start + kChunkSize);
        AppDatabase::instance().database().inTransaction([&](Txn& txn) {
            SyncPageWriter writer(txn, companyId);
            for (std::size_t i = start; i < end; ++i) writer.upsert(table, rows[i]);
            writer.finish();
        });
        std::this_thread::yield();
    }
}

void SyncService::paginatedSync(const std::string& companyId) {
    AppLogger::i("PAGINATED SYNC STARTED " + companyId, kSyncServiceCaller);
    for (const std::string& table : TableMeta::pagedTables()) {
        std::int64_t offset = 0;
        for (int pages = 1;; ++pages) {
            BackgroundDownloads::instance().throwIfStopping();
            const Json reply = SyncApi::instance().fullSyncTable(companyId, offset, table);
            const Json& rows = reply["rows"];
            if (rows.empty()) break;
            applySnapshotRows(table, rows, companyId);
            std::this_thread::sleep_for(kPagePause);
            if (!isExactlyTrue(reply, "has_more")) break;
            if (pages >= limits_.maxTablePages) throw AppError(stoppedAfterPages(pages));
            // The server may cut a page short of the rows asked for (it bounds a page's bytes too).
            offset += static_cast<std::int64_t>(rows.size());
        }
    }
    retryHeldRows(companyId);
    settleConcurrentSaves(companyId, Settling::WholeBook);
    AppLogger::i("PAGINATED SYNC DONE " + companyId, kSyncServiceCaller);
}

void SyncService::runPaginatedInBackground(const std::string& companyId) {
    const bool started = BackgroundDownloads::instance().start(companyId, [companyId, limits = limits_] {
        try {
            SyncService(limits).paginatedSync(companyId);
            SyncState::setFullSyncInProgress(companyId, false);
            AppLogger::i("FULL SYNC COMPLETE (background)", kSyncServiceCaller);
        } catch (const std::exception& error) {
            AppLogger::e("Paginated Sync Failed", kSyncServiceCaller, error);
        }
    });
    if (!started) AppLogger::i("Full download already running for company " + companyId, kSyncServiceCaller);
}

bool SyncService::isDownloading(const std::string& companyId) {
    return BackgroundDownloads::instance().isRunning(companyId);
}

void SyncService::waitForBackgroundDownloads() { BackgroundDownloads::instance().waitAll(); }

void SyncService::stopBackgroundDownloads() { BackgroundDownloads::instance().stopAll(); }

}  // namespace qv
