#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Database;
class DbSession;
class Txn;

// The local changes that still have to reach the server, one entry per changed row, filled by
// triggers on every synchronised table. Stamps cannot say what is new here: rows pulled from the
// server carry the server's clock and local edits this machine's, and the two clocks differ, so
// any "changed since" time misses edits or sends rows back. An entry holds a change number from
// a local counter instead; it goes once the server has accepted the row as it was when read.
// Local bookkeeping only: these tables are never synchronised.
class SyncOutbox {
public:
    // A pending row as the push reads it: the whole row and the change number of its entry.
    struct Pending {
        Json row;
        std::string rowId;
        std::int64_t changeNo = 0;
    };

    // Creates the outbox and its triggers when missing. Runs on every open; the synchronised
    // tables are those that carry the sync columns, with their single-column primary keys.
    static void install(Database& db);

    // Up to `limit` pending rows of one table with a change number above `afterChangeNo`, in
    // change order, restricted by `scope` (a condition on the table's columns written by the
    // caller's code, aliased `t`, with its own "?" filled by `scopeParams`).
    static std::vector<Pending> pending(DbSession& session, const std::string& table, const std::string& primaryKey,
                                        const std::string& scope, const Json& scopeParams, std::int64_t afterChangeNo,
                                        int limit);
    // How many rows of one table in `scope` (as for `pending`) wait to be sent, leaving out those
    // the server refused: they are told as refused rather than as waiting. Counted in the file, so
    // tens of thousands of waiting rows cost one query and no row is read into memory.
    static std::int64_t countPending(DbSession& session, const std::string& table, const std::string& primaryKey,
                                     const std::string& scope, const Json& scopeParams);
    // Removes the entries the server accepted. An entry changed again after it was read keeps
    // its place (its change number moved on), so that later edit is still sent.
    static void markSent(DbSession& session, const std::string& table, std::vector<Pending>::const_iterator first,
                         std::vector<Pending>::const_iterator last);
    // Drops the row's entry and any refusal of it: a version from the server replaced the local one.
    static void forget(DbSession& session, const std::string& table, const std::string& rowId);

    // While alive, writes on the transaction are not recorded: they are rows that came from the
    // server. The switch lives in the file, so a rolled-back transaction also takes it back.
    class Paused {
    public:
        explicit Paused(Txn& txn);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        Txn& txn_;
    };
};

}  // namespace qv
