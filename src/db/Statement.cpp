/*
 * Runs one SQL statement through SQLite: the constructor takes a compiled statement from
 * StatementCache or prepares one, values are bound, step() moves to a row, the column readers read
 * that row, and the destructor gives the statement back. Failures while preparing, binding or
 * stepping end in fail(), which turns the connection's latest error into an exception. Before a
 * statement that has been stepped is bound again, reset() must be called, because SQLite refuses
 * new bindings on a running statement.
 */
#include "db/Statement.h"

#include "base/AppError.h"
#include "db/DbError.h"
#include "db/StatementCache.h"
#include "domain/CheckedMoney.h"

#include <sqlite3.h>

#include <cctype>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {

// A comment after the semicolon counts as text here, so "SELECT 1; -- x" is refused while "SELECT
// 1; " passes. The cast matters because isspace is undefined for the negative values that UTF-8
// bytes can have as plain char.
bool onlyWhitespaceOrSemicolons(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') return false;
    }
    return true;
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
    stmt_ = StatementCache::take(db_, sql_);
    // A cached statement skips the checks below; its text passed them when it was first prepared.
    if (stmt_ != nullptr) return;
    const char* tail = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long, which suits one
    // that goes to the cache afterwards.
    int rc = sqlite3_prepare_v3(db_, sql_.c_str(), static_cast<int>(sql_.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                                &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail();
    }
    // SQLite reports success but gives no statement when the text is empty or holds only comments.
    if (stmt_ == nullptr) throw std::logic_error("Empty SQL statement");
    // A second statement after the first would be silently dropped; refuse it instead.
    if (!onlyWhitespaceOrSemicolons(tail)) {
        // The destructor does not run when a constructor throws, so the statement has to be
        // finalized here or it would leak.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw std::logic_error("More than one SQL statement given: " + sql_);
    }
}

Statement::~Statement() { StatementCache::give(db_, sql_, stmt_); }

// Must run before any other call on the connection, since the message and code are those of its
// latest failed call.
void Statement::fail() const {
    const std::string message = sqlite3_errmsg(db_);
    // SUM() stops rather than wrap round; that is no fault of the database, and the person
    // reading the report is told so in words.
    if (message == "integer overflow") throw AppError(CheckedMoney::kTotalTooLarge);
    throw DbError(message, sqlite3_extended_errcode(db_));
}

// Only for calls that answer SQLITE_OK on success; a good step answers SQLITE_ROW or SQLITE_DONE
// and would be taken for a failure.
void Statement::check(int rc) const {
    if (rc != SQLITE_OK) fail();
}

void Statement::bind(int index, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        bindNull(index);
        break;
    case Json::value_t::boolean:
        bindInt(index, value.get<bool>() ? 1 : 0);
        break;
    case Json::value_t::number_integer:
        bindInt(index, value.get<std::int64_t>());
        break;
    // SQLite integers are signed 64-bit: 9223372036854775807 still fits, while one more would turn
    // negative in the cast, so it is refused.
    case Json::value_t::number_unsigned: {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw std::out_of_range("Integer too large for the database: " + value.dump());
        }
        bindInt(index, static_cast<std::int64_t>(u));
        break;
    }
    case Json::value_t::number_float:
        bindDouble(index, value.get<double>());
        break;
    case Json::value_t::string:
        bindText(index, value.get_ref<const std::string&>());
        break;
    default:
        // Structures are stored as JSON text by their owners, never implicitly.
        throw std::invalid_argument("Cannot bind a JSON " + std::string(value.type_name()) +
                                    " as an SQL value");
    }
}

void Statement::bind(const std::string& name, const Json& value) { bind(parameterIndex(name), value); }

// SQLite knows a parameter only with its prefix and answers 0 for an unknown name. A bare "id" is
// tried as ":id", "@id" and "$id", the first hit winning; a prefixed name must match exactly.
int Statement::parameterIndex(const std::string& name) const {
    if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) {
        int index = sqlite3_bind_parameter_index(stmt_, name.c_str());
        if (index > 0) return index;
    } else {
        for (const char* prefix : {":", "@", "$"}) {
            int index = sqlite3_bind_parameter_index(stmt_, (prefix + name).c_str());
            if (index > 0) return index;
        }
    }
    throw std::invalid_argument("No SQL parameter named " + name + " in: " + sql_);
}

void Statement::bindInt(int index, std::int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }

void Statement::bindDouble(int index, double value) { check(sqlite3_bind_double(stmt_, index, value)); }

void Statement::bindText(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away before
    // the step.
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void Statement::bindNull(int index) { check(sqlite3_bind_null(stmt_, index)); }

void Statement::bindAll(const Json& params) {
    // Null returns before the count check and leaves earlier bindings as they are.
    if (params.is_null()) return;
    // `{value}` of a single JSON value is that value, not an array holding it: take it as the one
    // positional argument it was meant to be.
    if (!params.is_array() && !params.is_object()) {
        bindAll(Json::array({params}));
        return;
    }
    // A placeholder left unbound would silently read as NULL.
    int expected = sqlite3_bind_parameter_count(stmt_);
    // A named parameter used twice in the SQL counts once, so an object with the single key "id"
    // fits a statement that uses ":id" in two places.
    if (static_cast<int>(params.size()) != expected) {
        throw std::invalid_argument("Expected " + std::to_string(expected) + " SQL arguments, got " +
                                    std::to_string(params.size()) + " for: " + sql_);
    }
    if (params.is_array()) {
        int index = 1;
        for (const Json& value : params) bind(index++, value);
        return;
    }
    for (const auto& [name, value] : params.items()) bind(name, value);
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail();
}

// SQLite keeps bindings across a reset, so they are cleared separately; otherwise a value of the
// last run could slip into the next. The reset's result is ignored because it only repeats an
// error that step() has already thrown.
void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int index) const { return sqlite3_column_name(stmt_, index); }

bool Statement::columnIsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

bool Statement::columnIsNumber(int index) const {
    const int type = sqlite3_column_type(stmt_, index);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

// The text is fetched before its length because fetching may convert the value, a number for
// example, and the length must be that of the converted text. NULL comes back as an empty string,
// so columnIsNull is needed to tell the two apart.
std::string Statement::columnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::string_view Statement::columnView(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))};
}

Json Statement::row() const {
    Json out = Json::object();
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        // Columns sharing a name share one cell, and the last one wins; such columns need aliases
        // in the SQL.
        Json& cell = out[columnName(i)];
        // The type is asked before the value is read, as SQLite leaves it undefined after a
        // conversion.
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            cell = columnInt(i);
            break;
        case SQLITE_FLOAT:
            cell = sqlite3_column_double(stmt_, i);
            break;
        case SQLITE_NULL:
            cell = nullptr;
            break;
        default:
            cell = columnText(i);
            break;
        }
    }
    return out;
}

}  // namespace qv
