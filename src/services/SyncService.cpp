/*
 * Keeps a company's local rows in step with the server. An ordinary sync pushes this device's
 * changed rows, then pulls changes from a saved cursor of time and row id. A company without a
 * cursor gets a full download instead: a bootstrap snapshot on the calling thread, then the paged
 * tables on a background thread. The in-progress mark in SyncState is set before the snapshot and
 * cleared only after the last page, so an interrupted download is started again by the next sync.
 * Rows from the server reach the database through SyncRowWriter inside transactions.
 */
#include "services/SyncService.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "services/StorageService.h"
#include "services/SyncApi.h"
#include "services/SyncChange.h"
#include "services/SyncRowWriter.h"
#include "services/SyncState.h"
#include "services/TableMeta.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace qv {

namespace {

constexpr const char* kSyncServiceCaller = "SyncService";
constexpr std::chrono::milliseconds kPushPause{10};
constexpr std::chrono::milliseconds kPagePause{1};

// The paged downloads running in this process. Created after the database and the preference
// store, so at exit it is destroyed (and its threads stopped) before them.
class BackgroundDownloads {
public:
    static BackgroundDownloads& instance() {
        AppDatabase::instance();
        static BackgroundDownloads downloads;
        return downloads;
    }
    ~BackgroundDownloads() { stopAll(); }

    // False when a download of the company is already running.
    bool start(const std::string& companyId, std::function<void()> work) {
        std::lock_guard lock(mutex_);
        // The insert doubles as the test: a company already in the set gives false and no second
        // thread starts.
        if (!running_.insert(companyId).second) return false;
        // The work must not throw: an exception leaving a thread ends the process. The company
        // leaves the set only once the work has returned, while the thread's handle stays in the
        // list until waitAll joins it.
        threads_.emplace_back([this, companyId, work = std::move(work)] {
            work();
            std::lock_guard done(mutex_);
            running_.erase(companyId);
        });
        return true;
    }
    bool isRunning(const std::string& companyId) {
        std::lock_guard lock(mutex_);
        return running_.count(companyId) > 0;
    }
    // Handles are moved out under the lock but joined without it, because a finishing thread takes
    // the same mutex to erase its company and would otherwise wait forever. The loop then looks
    // again, since another download may have been started during the joins.
    void waitAll() {
        for (;;) {
            std::list<std::thread> finished;
            {
                std::lock_guard lock(mutex_);
                if (threads_.empty()) return;
                finished.splice(finished.end(), threads_);
            }
            for (auto& thread : finished) thread.join();
        }
    }
    // Raises the flag, waits until the threads have noticed it and ended, then lowers it so that
    // later downloads can run.
    void stopAll() {
        stopping_ = true;
        waitAll();
        stopping_ = false;
    }
    // Called from the download thread between pages. The exception leaves the paging loop and
    // skips the step that clears the in-progress mark, so a stopped download counts as unfinished.
    void throwIfStopping() const {
        if (stopping_) throw AppError("Download stopped");
    }

private:
    std::mutex mutex_;
    // Companies whose download work has not yet returned; guarded by mutex_.
    std::set<std::string> running_;
    // Also holds threads that have finished but were not joined. Destroying a joinable std::thread
    // ends the process, so the list has to be drained before this object goes.
    std::list<std::thread> threads_;
    // Atomic because the download threads read it without taking the mutex.
    std::atomic<bool> stopping_{false};
};

// A missing member, null, 1 or the text "true" all count as false, so a paging loop goes on only
// for a real JSON true. The contains test must come first, as reading a missing key of a const
// object is undefined.
bool isExactlyTrue(const Json& reply, const char* member) {
    return reply.contains(member) && reply[member].is_boolean() && reply[member].get<bool>();
}

// Which rows of a table belong to the company being synced.
std::string companyScope(const std::string& table) {
    // The tenant row is reached through its company. Both forms take exactly one parameter, the
    // company id, so pushWindow can bind the same list for every table.
    if (table == "tenant") return "tenant_id = (SELECT tenant_id FROM company WHERE company_id = ?)";
    return "company_id = ?";
}

// Rows to push, read a window of many pages at a time: the table has no index that serves this
// order, so every read sorts all of the company's rows, and reading page by page sorted them
// once per page of 200.
constexpr int kPushWindowPages = 25;

// Reads the rows that follow the position (sinceTime, sinceKey) in the order of updated_at, then
// key. The key breaks ties: after a row at (100, "b") comes (100, "c") and then (101, "a"), so a
// window may end in the middle of rows sharing one time without losing the rest.
std::vector<Json> pushWindow(const TableMetaEntry& table, const std::string& companyId, const std::string& deviceId,
                             std::int64_t sinceTime, const std::string& sinceKey) {
    const std::string key = "\"" + table.primaryKey + "\"";
    const std::string sql = "SELECT * FROM \"" + table.name + "\" WHERE " + companyScope(table.name) +
                            " AND device_id = ? AND (updated_at > ? OR (updated_at = ? AND " + key +
                            " > ?)) ORDER BY updated_at, " + key + " LIMIT " +
                            std::to_string(SyncService::kPushPageSize * kPushWindowPages);
    return AppDatabase::instance().database().query(sql, Json::array({companyId, deviceId, sinceTime, sinceTime, sinceKey}));
}

// Null counts as missing. The reference returned points into `change` and lives only as long as it
// does.
const Json& requireMember(const Json& change, const char* member) {
    if (!change.contains(member) || change[member].is_null()) {
        throw AppError(std::string("Pulled change has no ") + member);
    }
    return change[member];
}

// A pulled change must carry what applying it and moving the cursor read.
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
    // A DELETE needs no payload, since applying it uses only the row id, time, version and device.
    if (change["operation"] != "DELETE" && !requireMember(change, "payload").is_object()) {
        throw AppError("Pulled change has no payload");
    }
}

}  // namespace

int SyncService::priorityFor(const std::string& table) { return TableMeta::priorityFor(table); }

void SyncService::sync(const std::string& companyId) {
    // Covers only the part that runs on the calling thread; a background download outlives this
    // call and is detected through isDownloading.
    if (syncing_) return;
    syncing_ = true;
    try {
        // While the mark is set, nothing is pushed or pulled: either the running download is left
        // to finish or an interrupted one starts again from the bootstrap.
        if (SyncState::isFullSyncInProgress(companyId)) {
            // A second full download would write over the one still running; it finishes the job.
            if (isDownloading(companyId)) {
                AppLogger::i("Full download still running for company " + companyId, kSyncServiceCaller);
            } else {
                fullSync(companyId);
            }
        } else {
            // A failure while sending is logged inside pushChanges and does not come back here, so
            // the pull still runs after it.
            pushChanges(companyId);
            // Zero stands for a company that has no pull cursor yet, which needs the full
            // download.
            if (SyncState::getLastPulledAt(companyId) != 0) {
                pullChanges(companyId);
            } else {
                fullSync(companyId);
            }
        }
    } catch (const std::exception& error) {
        AppLogger::e("Sync Failed for company " + companyId, kSyncServiceCaller, error);
    }
    syncing_ = false;
}

// Sends this device's rows changed since the last push, table by table. One time mark serves all
// the tables, so it is saved only after the last table went through. If any page fails, the mark
// stays where it was and the next push starts again from it, sending the earlier pages a second
// time.
void SyncService::pushChanges(const std::string& companyId) {
    AppDatabase::instance().database();
    const std::int64_t lastPushedAt = SyncState::getLastPushedAt(companyId);
    try {
        const std::string deviceId = DeviceContext::deviceId();
        std::int64_t greatestSent = lastPushedAt;
        for (const TableMetaEntry& table : TableMeta::all()) {
            // Each table starts again from the saved mark, not from where the previous table
            // ended.
            std::int64_t sinceTime = lastPushedAt;
            std::string sinceKey;
            for (;;) {
                const std::vector<Json> window = pushWindow(table, companyId, deviceId, sinceTime, sinceKey);
                if (window.empty()) break;
                // Cuts the window into requests of kPushPageSize rows; with pages of 200, a window
                // of 450 goes out as 200, 200 and 50.
                for (std::size_t start = 0; start < window.size(); start += kPushPageSize) {
                    const std::size_t end = std::min(window.size(), start + kPushPageSize);
                    Json changes = Json::array();
                    for (std::size_t i = start; i < end; ++i) {
                        changes.push_back(SyncChange::fromRow(table, window[i], deviceId));
                        greatestSent = std::max(greatestSent, window[i].value("updated_at", greatestSent));
                    }
                    AppLogger::i("🚀 Pushing " + std::to_string(changes.size()) + " rows", kSyncServiceCaller);
                    SyncApi::instance().pushChanges(changes, companyId, deviceId);
                    std::this_thread::sleep_for(kPushPause);
                }
                // The last row of the window is where the next read continues. With windows of
                // 5000, a table with 12000 changed rows is read as 5000, 5000 and 2000, and a
                // fourth, empty read ends the loop.
                const Json& last = window.back();
                sinceTime = last.value("updated_at", sinceTime);
                sinceKey = last.at(table.primaryKey).get<std::string>();
            }
        }
        SyncState::setLastPushedAt(companyId, greatestSent);
    } catch (const std::exception& error) {
        AppLogger::e("Push Failed for company " + companyId, kSyncServiceCaller, error);
    }
}

// Fetches and applies one page at a time, saving the cursor after each. An error ends the loop
// with the cursor at the last page applied, so the next pull repeats only the page that failed.
void SyncService::pullChanges(const std::string& companyId) {
    std::int64_t sinceTime = SyncState::getLastPulledAt(companyId);
    std::optional<std::string> sinceKey = SyncState::getLastRowId(companyId);
    for (;;) {
        try {
            const Json reply = SyncApi::instance().pullChanges(companyId, sinceTime, sinceKey);
            const Json& changes = reply["changes"];
            if (changes.empty()) return;
            // Must come before the cursor is saved: the other way round, a failure here would
            // leave the page's changes behind the cursor and they would not be asked for again.
            applyChanges(changes);
            for (const Json& change : changes) {
                const std::int64_t at = change["updated_at"];
                const std::string rowId = change["row_id"];
                // Takes the greatest pair of time and row id, whatever the order within the page.
                // From (100, "b"), a change at (100, "c") or (101, "a") moves the cursor on, while
                // (100, "a") does not.
                if (at > sinceTime || (at == sinceTime && (!sinceKey || rowId > *sinceKey))) {
                    sinceTime = at;
                    sinceKey = rowId;
                }
            }
            SyncState::setLastPulledAt(companyId, sinceTime);
            SyncState::setLastRowId(companyId, sinceKey);
            if (!isExactlyTrue(reply, "has_more")) return;
        } catch (const std::exception& error) {
            AppLogger::e("Pull Failed for company " + companyId, kSyncServiceCaller, error);
            return;
        }
    }
}

// Checks the whole page before the transaction opens, so a malformed change is refused before any
// row is written.
void SyncService::applyChanges(const Json& changes) {
    std::vector<Json> ordered;
    for (const Json& change : changes) {
        checkPulledChange(change);
        priorityFor(change["table_name"]);
        ordered.push_back(change);
    }
    // Parents go in before children, and within one priority older changes before newer ones.
    // Being stable, the sort leaves changes with equal priority and time in the order the server
    // sent them.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Json& a, const Json& b) {
        const int pa = priorityFor(a["table_name"]);
        const int pb = priorityFor(b["table_name"]);
        if (pa != pb) return pa < pb;
        return a["updated_at"].get<std::int64_t>() < b["updated_at"].get<std::int64_t>();
    });
    // The page is applied as one transaction, which fits the cursor, as that also moves by whole
    // pages.
    AppDatabase::instance().database().inTransaction([&](Txn& txn) {
        SyncRowWriter writer(txn);
        for (const Json& change : ordered) {
            const std::string tableName = change["table_name"];
            const TableMetaEntry* table = TableMeta::find(tableName);
            if (!table) throw AppError("Unknown table " + tableName);
            AppLogger::i("UPSERT === table_name " + tableName, kSyncServiceCaller);
            if (change["operation"] == "DELETE") {
                AppLogger::i("DELETE  Table === " + tableName, kSyncServiceCaller);
                writer.markDeleted(*table, change["row_id"], change["updated_at"], change["row_version"],
                                   change["device_id"]);
                continue;
            }
            Json row = change["payload"];
            // The change's own fields are written over whatever the payload holds under these
            // names, so the stored id, time and version are the ones the cursor and the version
            // comparison work with.
            row[table->primaryKey] = change["row_id"];
            row["updated_at"] = change["updated_at"];
            row["sync_version"] = change["row_version"];
            row["device_id"] = change["device_id"];
            // A change that is not a DELETE brings back a row marked deleted here, provided the
            // writer accepts its version.
            row["is_deleted"] = 0;
            writer.upsert(*table, row);
        }
    });
}

void SyncService::fullSync(const std::string& companyId) {
    AppLogger::i("🔥 FULL SYNC STARTED for ============== " + companyId, kSyncServiceCaller);
    try {
        startFullDownload(companyId);
    } catch (const std::exception& error) {
        AppLogger::e("Full Sync Failed for company " + companyId, kSyncServiceCaller, error);
    }
}

void SyncService::startFullDownload(const std::string& companyId) {
    // Set before the first request, so a bootstrap that fails halfway leaves the mark behind and
    // the next sync comes back here.
    SyncState::setFullSyncInProgress(companyId, true);
    const std::int64_t serverTime = bootstrapSync(companyId);
    // The cursor starts at the time given in the bootstrap reply, not at the end of the paged
    // download, so the first pull also covers what changed on the server while the pages were
    // coming in. The row id is cleared because it belonged to the old position.
    SyncState::setLastPulledAt(companyId, serverTime);
    SyncState::setLastRowId(companyId, std::nullopt);
    runPaginatedInBackground(companyId);
}

std::int64_t SyncService::bootstrapSync(const std::string& companyId) {
    AppLogger::i("🔥 BOOTSTRAP STARTED for ============== " + companyId, kSyncServiceCaller);
    AppDatabase::instance().database();
    const Json reply = SyncApi::instance().fullSyncBootstrap(companyId);
    // Nothing is cleared before the snapshot goes in: its rows are applied by version like pulled
    // ones, so rows this machine changed and has not pushed yet survive the download.
    std::vector<std::string> tables;
    for (const auto& [name, content] : reply["tables"].items()) {
        priorityFor(name);
        tables.push_back(name);
    }
    // The reply's tables form a JSON object, whose order says nothing about parents and children.
    std::sort(tables.begin(), tables.end(),
              [](const std::string& a, const std::string& b) { return priorityFor(a) < priorityFor(b); });
    for (const std::string& name : tables) {
        const Json& content = reply["tables"][name];
        if (!content.is_object() || !content.contains("rows") || !content["rows"].is_array()) {
            throw AppError("Bootstrap reply has no rows for " + name);
        }
        applySnapshotRows(name, content["rows"]);
    }
    AppLogger::i("✅ BOOTSTRAP DONE", kSyncServiceCaller);
    return reply["server_time"].get<std::int64_t>();
}

// Each chunk of kChunkSize rows is its own transaction, so a large table does not hold one open
// throughout. If a later chunk fails, the earlier ones stay stored, and a repeated download
// applies them again by version.
void SyncService::applySnapshotRows(const std::string& tableName, const Json& rows) {
    if (rows.empty()) return;
    const TableMetaEntry& table = TableMeta::require(tableName);
    for (std::size_t start = 0; start < rows.size(); start += kChunkSize) {
        const std::size_t end = std::min(rows.size(), start + kChunkSize);
        AppDatabase::instance().database().inTransaction([&](Txn& txn) {
            SyncRowWriter writer(txn);
            for (std::size_t i = start; i < end; ++i) writer.upsert(table, rows[i]);
        });
        std::this_thread::yield();
    }
}

// Downloads the paged tables one after another by offset. A table ends at an empty page or when
// has_more is not true, and a stop request takes effect before the next page is asked for, after
// the current one has been stored.
void SyncService::paginatedSync(const std::string& companyId) {
    AppLogger::i("📦 PAGINATED SYNC STARTED " + companyId, kSyncServiceCaller);
    for (const std::string& table : TableMeta::pagedTables()) {
        std::int64_t offset = 0;
        for (;;) {
            BackgroundDownloads::instance().throwIfStopping();
            const Json reply = SyncApi::instance().fullSyncTable(companyId, offset, table);
            const Json& rows = reply["rows"];
            if (rows.empty()) break;
            applySnapshotRows(table, rows);
            std::this_thread::sleep_for(kPagePause);
            if (!isExactlyTrue(reply, "has_more")) break;
            // Moves by the fixed page size, not by the number of rows received, so the constant
            // must match the page size the server counts in.
            offset += SyncApi::kTablePageSize;
        }
    }
    AppLogger::i("✅ PAGINATED SYNC DONE " + companyId, kSyncServiceCaller);
}

void SyncService::runPaginatedInBackground(const std::string& companyId) {
    // The company id is captured by value and the work makes its own SyncService, because the
    // thread can outlive both this call and the object it was made on.
    const bool started = BackgroundDownloads::instance().start(companyId, [companyId] {
        try {
            SyncService().paginatedSync(companyId);
            // Reached only when every paged table came through; after an error or a stop the mark
            // stays set and the next sync repeats the full download.
            SyncState::setFullSyncInProgress(companyId, false);
            AppLogger::i("✅ FULL SYNC COMPLETE (background)", kSyncServiceCaller);
        } catch (const std::exception& error) {
            AppLogger::e("Paginated Sync Failed", kSyncServiceCaller, error);
        }
    });
    if (!started) AppLogger::i("Full download already running for company " + companyId, kSyncServiceCaller);
}

bool SyncService::isDownloading(const std::string& companyId) {
    return BackgroundDownloads::instance().isRunning(companyId);
}

// Blocks until no download thread is left, including any started during the wait.
void SyncService::waitForBackgroundDownloads() { BackgroundDownloads::instance().waitAll(); }

void SyncService::stopBackgroundDownloads() { BackgroundDownloads::instance().stopAll(); }

}  // namespace qv
