#pragma once

#include "base/Json.h"
#include "server/ServerDb.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// Checks a synchronised row against the clients' own layout of its table, the one every machine
// writes pulled and downloaded rows into. A row that a client's database refuses would, once
// stored here, fail the pull of every machine of the company and every fresh download, for good;
// so such a row is refused at the push instead. Thread-safe.
class ClientRowCheck {
public:
    // Whole numbers of every integer column stay where every client computes them exactly, and a
    // version leaves room for the clients to raise it on each edit for ever after: a version at the
    // top of the 64-bit range overflowed at the next local edit, and every later push of that
    // machine was refused.
    static constexpr std::int64_t kMaxWholeNumber = (std::int64_t{1} << 53) - 1;
    // Versions stay below the bound of a 32-bit integer, the highest any client counts to: a row
    // stored at the bound could never be changed again.
    static constexpr std::int64_t kSyncVersionBound = 2147483647;
    static constexpr std::int64_t kMaxSyncVersion = kSyncVersionBound - 1;

    // A row's text, about: every row must fit a pull page (and a table page) many times over.
    static constexpr std::size_t kMaxRowBytes = std::size_t{1} << 20;
    // What a value other than a text counts for in that size, with its quotes and separators.
    static constexpr std::size_t kBytesPerValue = 24;

    // Why `version` of the row `name` ("party p1") cannot be stored: below 1, or at the bound,
    // which says what the person can do about it; nothing when it can.
    static std::optional<std::string> versionFault(const std::string& name, std::int64_t version);

    ClientRowCheck();
    ClientRowCheck(const ClientRowCheck&) = delete;
    ClientRowCheck& operator=(const ClientRowCheck&) = delete;

    // Throws ServerError 400 naming the first fault of `row` (the whole row as it will be
    // stored): a column the table lacks, a value of the wrong type (a quantity the clients cannot
    // read as a number too), a whole number out of bounds, an amount or quantity beyond what the
    // books take, a tax rate they do not know, a year that does not start a financial
    // year, or a value the table's constraints refuse (an empty required column, a value outside
    // its allowed set). Inside a `Trial` it uses the trial's transaction, else one of its own.
    void check(const std::string& table, const std::string& rowId, const Json& row);

    // One trial transaction for a page of rows: each row is inserted and at once removed again
    // inside it, so the rows of a page never meet each other's keys, and the page pays for one
    // transaction rather than one per row. Holds the layout for its life; one at a time.
    class Trial {
    public:
        explicit Trial(ClientRowCheck& check);
        ~Trial();
        Trial(const Trial&) = delete;
        Trial& operator=(const Trial&) = delete;

    private:
        ClientRowCheck& check_;
        std::unique_lock<std::mutex> lock_;
    };

    // A column that must name a stored row of another table (its primary key).
    struct Reference {
        std::string column;
        std::string parentTable;
    };
    // The column sets each of which the clients hold unique within a table (its primary key aside).
    const std::vector<std::vector<std::string>>& uniqueKeys(const std::string& table) const;
    const std::vector<Reference>& references(const std::string& table) const;

private:
    enum class Kind { Text, Integer, Real, Any };

    void checkTypes(const std::string& table, const std::string& rowId, const Json& row) const;
    void checkFigures(const std::string& table, const Json& row) const;
    // A refused insert undoes only itself and leaves the trial open for the next row, so a row
    // needs no savepoint of its own.
    void tryInsert(const std::string& table, const std::string& rowId, const Json& row);
    void readKeys(const std::string& table);

    // A private in-memory database holding the clients' tables (and, unused, the server's own);
    // its statement cache keeps the per-row check cheap on pushes of many rows.
    ServerDb layout_;
    // Table -> column -> the kind of value it holds.
    std::map<std::string, std::map<std::string, Kind>> columns_;
    // Table -> column -> its position in `columns_`.
    std::map<std::string, std::unordered_map<std::string, std::size_t>> columnPlaces_;
    std::map<std::string, std::vector<std::vector<std::string>>> uniqueKeys_;
    std::map<std::string, std::vector<Reference>> references_;
    // Table -> the insert of a row that names every column, the common case, built once.
    std::map<std::string, std::string> wholeRowInserts_;
    // Table -> the delete of one row by its key, which ends each row's trial.
    std::map<std::string, std::string> removals_;
    bool inTrial_ = false;
};

}  // namespace qv
