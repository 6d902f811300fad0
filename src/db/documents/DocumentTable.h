#pragma once

#include "base/Json.h"
#include "db/DbSession.h"
#include "db/PageKey.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Statements that every document table (invoices, notes, orders, quotations, challans) shares.
// Table and column names passed here are always fixed names from the repositories' own code,
// never text from outside.
class DocumentTable {
public:
    // Rows of one list page.
    static constexpr std::int64_t kPageSize = 5;

    // Why a save or posting of a stored document that is deleted is refused: an editor that was
    // open when a deletion made on another machine was pulled still shows the document.
    static constexpr const char* kDeletedElsewhere = "Another computer deleted this document";

    static std::int64_t pageOffset(std::int64_t page) { return page * kPageSize; }

    // The row's value under `key`, null when the key is absent.
    static Json valueOrNull(const Json& row, const char* key);

    // The listed keys of `row`, in the listed order; an absent key gives null.
    static Json pick(const Json& row, std::initializer_list<const char*> keys);

    // The bill-to and ship-to columns a save of an order, quotation, invoice or note rewrites.
    static Json partyValues(const Json& row);
    // The columns a draft save of an invoice or a note rewrites (a note adds its own two).
    static Json draftValues(const Json& row);

    // UPDATE table SET <each key of values> = ?, sync_version = sync_version + 1 WHERE <where>.
    // Returns the number of rows changed.
    static std::int64_t setRaisingVersion(DbSession& session, const std::string& table, const Json& values,
                                          const std::string& where, const Json& whereParams);

    // `updated_at` = now and `device_id` = this machine: the stamp of every local edit, so the
    // edit is pushed even when another machine created the row.
    static Json editStamp();

    // Moves the company's live draft `doc_id` = docId to "POSTED" under its final number on the
    // caller's transaction and marks the company; a row that is no longer a draft, or is deleted,
    // stays as it is.
    static void postDraft(DbSession& session, const std::string& table, const std::string& docId,
                          const std::string& docNumber, const std::string& companyId);

    // The stored status of the company's row `idColumn` = id ("" when it has none), nothing when
    // there is no such row; throws AppError(kDeletedElsewhere) when the row is deleted. What the
    // stored row says decides a save or a posting, not an editor's copy, which another machine's
    // change (pulled since) may have left behind: a deleted document is never saved or posted.
    static std::optional<std::string> statusOf(DbSession& session, const std::string& table,
                                               const std::string& idColumn, const std::string& id,
                                               const std::string& companyId);

    // Soft-deletes the live row `idColumn` = id of the company on the shared connection, raising
    // its version; marks the company for sync even when nothing changed. Returns 0 or 1.
    static std::int64_t softDelete(const std::string& table, const std::string& idColumn, const std::string& id,
                                   const std::string& companyId);
    // The same statement on an open transaction, without marking.
    static std::int64_t softDelete(DbSession& session, const std::string& table, const std::string& idColumn,
                                   const std::string& id, const std::string& companyId);

    // Where a newest-first page of `table` is cut: by `dateColumn`, then by `idColumn`.
    struct PageOrder {
        const char* table;
        const char* dateColumn;
        const char* idColumn;
    };
    // One page (kPageSize rows) of the live rows of the table that meet `scope` (its "?" filled
    // by `scopeParams`), newest first, after the row of `after` when given, on the shared
    // connection. Found by key, a page deep in the list reads as few rows as the first one.
    static std::vector<Json> pageAfter(const PageOrder& order, const std::string& scope, Json scopeParams,
                                       const std::optional<PageKey>& after);

    // One page (kPageSize rows) of the live rows `d` of `order.table` ("invoice" or
    // "credit_debit_note") that meet `scope` (written on `d`, its "?" filled by `scopeParams`)
    // and hold `text` anywhere in one of `columns` (LIKE: the text taken literally, ASCII letters
    // in either case), newest first, after the row of `after` when given, on the shared
    // connection. The newest rows of the list are read in its order first, so a common text
    // costs a few rows at any size of book; a text those rows do not fill a page with is looked
    // up in the table's search index and its list of party names instead (see
    // DocumentSearchIndex), after a longer walk when many names or rows hold it.
    static std::vector<Json> searchPage(const PageOrder& order, std::initializer_list<const char*> columns,
                                        const std::string& text, const std::string& scope, Json scopeParams,
                                        const std::optional<PageKey>& after);

    // The row number SQLite gave the last row inserted on this connection.
    static std::int64_t lastInsertRowId(DbSession& session);

    template <class Record>
    static std::vector<Record> records(const std::vector<Json>& rows) {
        std::vector<Record> out;
        out.reserve(rows.size());
        for (const Json& row : rows) out.push_back(Record::fromJson(row));
        return out;
    }

    template <class Record>
    static std::optional<Record> record(const std::optional<Json>& row) {
        if (!row) return std::nullopt;
        return Record::fromJson(*row);
    }
};

}  // namespace qv
