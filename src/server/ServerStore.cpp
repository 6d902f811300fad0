#include "server/ServerStore.h"

#include "base/Clock.h"
#include "base/Uuid.h"
#include "domain/documents/ConvertedOrder.h"
#include "domain/documents/PostedVersion.h"
#include "server/FinancialYearCalc.h"
#include "server/JsonBody.h"
#include "server/PullReplyText.h"
#include "server/SeedRows.h"
#include "server/ServerCrypto.h"
#include "server/ServerError.h"
#include "server/SyncTableList.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cctype>
#include <regex>
#include <utility>

namespace qv {

namespace {

const char* const kMissingFields = "Missing required fields";
const char* const kWeakPassword =
    "Password must be at least 8 characters and contain a letter, number and special character.";
const char* const kOtpSent = "If this email is registered, you will receive an OTP shortly";
constexpr std::int64_t kOtpLifetimeMs = 10 * 60 * 1000;
constexpr std::int64_t kMaxReservation = 100000;
constexpr std::int64_t kMaxPushChanges = 500;
constexpr const char* kOlderVersion =
    "Another computer changed it after this change was made. Sync again, then make this change once more";
constexpr const char* kPostedElsewhere =
    "Another computer posted it before this change to its draft arrived, so the posted document stands";
constexpr const char* kPostedFirst =
    "Another computer posted it first, so that posting stands and this computer's posting is undone when it arrives";
constexpr const char* kPostedWithoutNumber =
    "It is marked as posted but carries no number, so it was not stored: a posted document always has its number";
constexpr const char* kConvertedFirst =
    "Another computer converted this order first, so that conversion stands and this computer's is undone when it "
    "arrives";
constexpr std::int64_t kMaxTablePage = 1000;
constexpr std::int64_t kDefaultTablePage = 400;
constexpr int kTestPasswordIterations = 1000;
constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::size_t kMaxEmailLength = 254;
// The sign-in form takes no more characters for the name (an e-mail address or mobile number).
constexpr std::size_t kMaxUsernameCharacters = 255;
// A hash takes a fraction of a second, so one is free again almost at once.
constexpr int kHashRetrySeconds = 1;
// How long after its time a caller told to come back for a hash keeps its place in line: a person
// clicking again, or a slow network, may bring it back some seconds late.
constexpr std::int64_t kHashTurnKeepMs = 60000;
// How long a caller back as told waits for a hash to be freed before it is told to come back
// again; hashes end in a fraction of a second, so the room is usually found well within it.
constexpr std::chrono::milliseconds kHashWait{1000};
// How often one waiting looks again for a hash freed.
constexpr std::chrono::milliseconds kHashLook{5};

bool matches(const std::string& text, const char* pattern) {
    return std::regex_match(text, std::regex(pattern));
}

void checkPassword(const std::string& password) {
    // std::regex has no lookahead-free way to say "each of these kinds at least once".
    const bool letter = std::any_of(password.begin(), password.end(), [](unsigned char c) { return std::isalpha(c); });
    const bool digit = std::any_of(password.begin(), password.end(), [](unsigned char c) { return std::isdigit(c); });
    const bool special = password.find_first_of("@$!%*?&") != std::string::npos;
    if (password.size() < 8 || !letter || !digit || !special) throw ServerError(400, kWeakPassword);
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string formatNumber(const std::string& prefix, std::int64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return prefix.empty() ? digits : prefix + "/" + digits;
}

// The document a number request names, in lower case; nothing when it names none, as an earlier
// version's requests do. Only a row id's form is taken (a UUID), so what is kept per document is
// bounded whatever the caller sends.
std::optional<std::string> documentIdOf(const Json& body) {
    const std::optional<std::string> id = JsonBody::optionalText(body, "docId");
    if (!id) return std::nullopt;
    if (!Uuid::isWellFormed(*id)) throw ServerError(400, "docId must be the document's id (a UUID)");
    return lower(*id);
}

std::string companyIdOf(const Json& body, const char* key) {
    const std::string id = JsonBody::trimmed(body, key);
    if (id.empty()) throw ServerError(400, "Company not Found");
    return id;
}

const SyncTableInfo& tableOrFail(const std::string& name) {
    const SyncTableInfo* table = SyncTableList::find(name);
    if (!table) throw ServerError(400, "Unknown table " + name);
    return *table;
}

// Refuses with 429 when `limit` holds no more attempts for `key`.
void admitAttempt(AttemptLimit& limit, const std::string& key, const std::string& refusal) {
    if (const auto waitMs = limit.admit(key)) {
        const std::int64_t minutes = std::max<std::int64_t>(1, (*waitMs + kMinuteMs - 1) / kMinuteMs);
        throw ServerError(429, refusal + " Try again in " + std::to_string(minutes) +
                                   (minutes == 1 ? " minute." : " minutes."));
    }
}

std::size_t characters(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

ServerStoreOptions withTestDefaults(ServerStoreOptions options) {
    if (options.testMode) options.passwordIterations = std::min(options.passwordIterations, kTestPasswordIterations);
    return options;
}

}  // namespace

ServerStore::ServerStore(ServerStoreOptions options)
    : options_(withTestDefaults(std::move(options))),
      db_(options_.dbPath),
      accounts_(db_, options_.passwordIterations, options_.tokenLifetimeMs),
      keyColumns_(db_, rowCheck_),
      keyCheck_(db_, keyColumns_),
      rows_(db_, keyColumns_, rowCheck_, keyCheck_),
      failedLogins_(options_.maxFailedLogins, options_.attemptWindowMs, options_.maxAttemptKeys,
                    options_.maxAttemptBytes),
      failedLoginsFrom_(options_.maxFailedLoginsPerCaller, options_.attemptWindowMs, options_.maxAttemptKeys,
                        options_.maxAttemptBytes),
      resetCodes_(options_.maxResetCodes, options_.attemptWindowMs, options_.maxAttemptKeys,
                  options_.maxAttemptBytes),
      signups_(options_.maxSignupsPerAddress, options_.signupWindowMs, options_.maxAttemptKeys,
               options_.maxAttemptBytes),
      hashes_(static_cast<std::size_t>(std::max(1, options_.maxHashesAtOnce))),
      hashTurns_(kHashRetrySeconds * std::int64_t{1000}, kHashTurnKeepMs, options_.maxAttemptKeys,
                 static_cast<std::size_t>(std::max(1, options_.maxHashesAtOnce))),
      qrKey_(qrKeyPath(options_.dbPath)),
      einvoices_(rows_, qrKey_),
      ewaybills_(rows_) {}

std::string ServerStore::qrKeyPath(const std::string& dbPath) {
    if (dbPath.empty() || dbPath == ":memory:" || dbPath.rfind("file:", 0) == 0) return {};
    return dbPath + ".qr-key.pem";
}

Session ServerStore::authenticate(const std::string& authorization) {
    const std::string scheme = "Bearer ";
    if (authorization.rfind(scheme, 0) == 0) {
        auto lock = db_.lock();
        if (auto session = accounts_.sessionForToken(authorization.substr(scheme.size()))) return *session;
    }
    throw ServerError(401, "Unauthorized");
}

// ---- accounts ----

Json ServerStore::signup(const Json& body, const std::string& callerAddress) {
    const std::string name = JsonBody::trimmed(body, "name");
    const std::string mobile = JsonBody::trimmed(body, "mobile");
    const std::string email = lower(JsonBody::trimmed(body, "email"));
    const std::string password = JsonBody::text(body, "password").value_or("");
    if (name.empty() || mobile.empty() || email.empty() || password.empty()) throw ServerError(400, kMissingFields);
    if (!matches(email, "^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$")) {
        throw ServerError(400, "Enter a valid email address");
    }
    if (!matches(mobile, "^[0-9]{10}$")) throw ServerError(400, "Enter a valid mobile number");
    checkPassword(password);
    // Counted before the hash, so sign-ups sent all at once are held to the bound as well; one
    // that makes no account (the address is taken, or no hash is free) is taken back.
    admitAttempt(signups_, callerAddress, "Too many sign-ups from this address.");
    try {
        return createAccount(name, mobile, email, hashed(password, callerAddress));
    } catch (...) {
        signups_.takeBack(callerAddress);
        throw;
    }
}

Json ServerStore::createAccount(const std::string& name, const std::string& mobile, const std::string& email,
                                const std::string& passwordHash) {
    auto lock = db_.lock();
    return db_.inTransaction([&] {
        const std::int64_t stamp = db_.nextStamp();
        const UserRecord user{Uuid::v4(), Uuid::v4(), name, email, mobile};
        accounts_.createUser(user, passwordHash);
        const Json tenant = SeedRows::tenantRow(user.tenantId, name, stamp);
        storeRow("tenant", user.tenantId, tenant);
        const Json company = storeNewCompany(user.tenantId, Json{{"company_name", name}, {"mobile", mobile},
                                                                 {"email", email}}, stamp);
        return Json{{"tenant", tenant},
                    {"user", user.toJson()},
                    {"roles", Json::array({Json{{"role", "OWNER"}, {"user_id", user.userId}}})},
                    {"companies", Json::array({company["company"]})},
                    {"accounts", company["accounts"]},
                    {"configs", company["configs"]},
                    {"categories", company["categories"]},
                    {"finanacialYears", company["financialYears"]},
                    {"cashParty", company["cashParty"]},
                    {"server_time", db_.serverTime()}};
    });
}

Json ServerStore::login(const Json& body, const std::string& callerAddress) {
    const std::string username = JsonBody::trimmed(body, "username");
    const std::string password = JsonBody::text(body, "password").value_or("");
    if (username.empty() || password.empty()) throw ServerError(400, kMissingFields);
    // No account has a longer name; one would only grow the counts below.
    if (characters(username) > kMaxUsernameCharacters) {
        throw ServerError(400, "Username must be at most 255 characters");
    }

    // Each attempt counts as failed until the password proves right, so guesses sent all at once
    // are held to the limit as well; the hashing runs outside the database lock. Counted per
    // caller, so one caller trying name after name is held, and per caller and account, so
    // guesses from elsewhere never lock the owner out. The caller's own count comes first: past
    // it, an attempt costs neither a lookup nor a place among the (caller, account) counts. A
    // name no account has is counted and answered as a wrong password is: the answers never tell
    // which accounts exist, and past the limit neither costs a hash.
    const char* const tooMany = "Too many failed sign-in attempts.";
    admitAttempt(failedLoginsFrom_, callerAddress, tooMany);
    std::optional<AccountStore::Credentials> credentials;
    {
        auto lock = db_.lock();
        credentials = accounts_.credentialsFor(username);
    }
    const std::string attemptKey =
        callerAddress + " " + (credentials ? credentials->user.userId : "unknown " + lower(username));
    // An attempt refused for its account, or for want of a hash, tried no password: it is taken
    // back from the caller's count.
    try {
        admitAttempt(failedLogins_, attemptKey, tooMany);
    } catch (const ServerError&) {
        failedLoginsFrom_.takeBack(callerAddress);
        throw;
    }
    Allowance::Share hash;
    try {
        hash = hashRoom(callerAddress);
    } catch (const ServerError&) {
        failedLogins_.takeBack(attemptKey);
        failedLoginsFrom_.takeBack(callerAddress);
        throw;
    }
    const bool matches = accounts_.passwordMatches(credentials, password);
    hash = {};
    if (!matches) throw ServerError(401, "Invalid username or password");
    failedLogins_.clear(attemptKey);
    failedLoginsFrom_.takeBack(callerAddress);
    const UserRecord* user = &credentials->user;

    auto lock = db_.lock();
    const auto token = accounts_.issueToken(*credentials, JsonBody::text(body, "device_id").value_or(""));
    if (!token) throw ServerError(401, "Invalid username or password");
    for (const Json& company : rows_.tenantRows(user->tenantId, "company")) {
        openCurrentYears(user->tenantId, company.at("company_id").get<std::string>());
    }
    return Json{{"accessToken", *token},
                {"user", user->toJson()},
                {"companies", rows_.tenantRows(user->tenantId, "company")},
                {"server_time", db_.serverTime()}};
}

Json ServerStore::forgotPassword(const Json& body) {
    const std::string email = JsonBody::trimmed(body, "email");
    if (email.empty()) throw ServerError(400, kMissingFields);
    // No mailbox has a longer address; a longer one would only grow the count below.
    if (email.size() > kMaxEmailLength) throw ServerError(400, "Enter a valid email address");
    // Counted for every address, known or not, so the answer does not tell which have accounts.
    admitAttempt(resetCodes_, lower(email), "Too many reset codes were requested for this address.");
    const std::string otp = options_.testMode ? kTestOtp : ServerCrypto::randomDigits(6);
    bool known = false;
    {
        auto lock = db_.lock();
        known = accounts_.storeOtp(email, otp, Clock::now() + kOtpLifetimeMs);
    }
    // The same answer for unknown addresses, so the endpoint does not reveal who has an account.
    if (known && options_.sendOtp) options_.sendOtp(email, otp);
    return Json{{"message", kOtpSent}};
}

Json ServerStore::resetPassword(const Json& body, const std::string& callerAddress) {
    const std::string email = JsonBody::trimmed(body, "email");
    const std::string otp = JsonBody::trimmed(body, "otp");
    const std::string password = JsonBody::text(body, "newPassword").value_or("");
    if (email.empty() || otp.empty() || password.empty()) throw ServerError(400, kMissingFields);
    checkPassword(JsonBody::trim(password));
    // Room for the hash is found before the code is used up: a caller told to try again keeps it.
    Allowance::Share hash = hashRoom(callerAddress);
    std::string userId;
    {
        auto lock = db_.lock();
        userId = accounts_.takeOtp(email, otp);
    }
    const std::string passwordHash = accounts_.hashPassword(password);
    hash = {};
    auto lock = db_.lock();
    accounts_.setPassword(userId, passwordHash);
    return Json{{"message", "Password reset successful"}};
}

Allowance::Share ServerStore::hashRoom(const std::string& caller) {
    // Callers that retry at once would otherwise take every hash freed before one that waits as
    // told comes back.
    using Standing = RetryTurns::Standing;
    const Standing standing = caller.empty() ? Standing::Fresh : hashTurns_.arrive(caller);
    if (standing == Standing::Early) throw ServerError::busy(kHashRetrySeconds);
    Allowance::Share room =
        standing == Standing::Due ? hashRoomInLine(caller) : hashes_.draw(1, hashTurns_.present());
    if (!room) {
        if (!caller.empty()) hashTurns_.toldToWait(caller);
        throw ServerError::busy(kHashRetrySeconds);
    }
    if (standing == Standing::Due) hashTurns_.served(caller);
    if (options_.whileHashing) options_.whileHashing();
    return room;
}

Allowance::Share ServerStore::hashRoomInLine(const std::string& caller) {
    // The caller waits a moment for the next hash freed, those ahead of it in line first: one back
    // as told would otherwise find every hash taken again by callers that came in between.
    Allowance::Share room;
    if (!hashTurns_.enter(caller)) return room;
    // Timed by the clock the line keeps its times by, so the two never disagree; a clock set back
    // ends the wait rather than lengthening it.
    const std::int64_t since = Clock::now();
    for (;;) {
        const std::optional<std::size_t> ahead = hashTurns_.presentAhead(caller);
        if (!ahead) break;
        room = hashes_.draw(1, *ahead);
        const std::int64_t now = Clock::now();
        if (room || now >= since + kHashWait.count() || now < since) break;
        hashTurns_.pause(kHashLook);
    }
    hashTurns_.leave(caller);
    return room;
}

std::string ServerStore::hashed(const std::string& password, const std::string& caller) {
    const Allowance::Share hash = hashRoom(caller);
    return accounts_.hashPassword(password);
}

// ---- companies and numbering ----

bool ServerStore::isTenantCompany(const std::string& tenantId, const std::string& companyId) {
    auto stmt = db_.prepare("SELECT 1 FROM companies WHERE company_id = ? AND tenant_id = ?");
    stmt.bind(1, companyId).bind(2, tenantId);
    return stmt.step();
}

void ServerStore::requireCompany(const Session& session, const std::string& companyId) {
    // An unknown company and another tenant's company get the same answer, so ids cannot be probed.
    if (!isTenantCompany(session.tenantId, companyId)) throw ServerError(403, "Access to this company is denied");
}

ServerStore::Numbering ServerStore::numberingRequest(const Session& session, const Json& body) {
    Numbering numbering;
    numbering.docType = JsonBody::trimmed(body, "docType");
    const auto prefix = JsonBody::text(body, "docPrefix");
    numbering.companyId = JsonBody::trimmed(body, "companyId");
    if (numbering.docType.empty() || !prefix || numbering.companyId.empty()) throw ServerError(400, kMissingFields);
    numbering.prefix = JsonBody::trim(*prefix);
    const auto year = FinancialYearCalc::forIsoDate(JsonBody::trimmed(body, "docDate"));
    if (!year) throw ServerError(400, "docDate must be a date in the form yyyy-MM-dd");
    numbering.financialYear = year->label();
    requireCompany(session, numbering.companyId);
    return numbering;
}

std::int64_t ServerStore::countOn(const Numbering& n, std::int64_t count) {
    auto stmt = db_.prepare(
        "INSERT INTO doc_counters (company_id, doc_type, prefix, financial_year, last_number) "
        "VALUES (?, ?, ?, ?, ?) ON CONFLICT(company_id, doc_type, prefix, financial_year) "
        "DO UPDATE SET last_number = last_number + excluded.last_number RETURNING last_number");
    stmt.bind(1, n.companyId).bind(2, n.docType).bind(3, n.prefix).bind(4, n.financialYear).bind(5, count);
    stmt.step();
    const std::int64_t last = stmt.integer(0);
    stmt.run();
    return last - count + 1;
}

std::int64_t ServerStore::takeNumbers(const Numbering& n, std::int64_t count) {
    return db_.inTransaction([&] { return countOn(n, count); });
}

ServerStore::GivenNumber ServerStore::numberForDocument(const Numbering& n, const std::string& docId,
                                                       const std::string& deviceId) {
    return db_.inTransaction([&] {
        {
            auto given = db_.prepare(
                "SELECT prefix, number FROM doc_numbers_given "
                "WHERE company_id = ? AND doc_id = ? AND doc_type = ? AND financial_year = ? AND device_id = ?");
            given.bind(1, n.companyId).bind(2, docId).bind(3, n.docType).bind(4, n.financialYear).bind(5, deviceId);
            if (given.step()) return GivenNumber{given.text(0), given.integer(1)};
        }
        const GivenNumber taken{n.prefix, countOn(n, 1)};
        db_.prepare(
               "INSERT INTO doc_numbers_given (company_id, doc_id, doc_type, financial_year, device_id, prefix, "
               "number) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bind(1, n.companyId)
            .bind(2, docId)
            .bind(3, n.docType)
            .bind(4, n.financialYear)
            .bind(5, deviceId)
            .bind(6, taken.prefix)
            .bind(7, taken.number)
            .run();
        return taken;
    });
}

Json ServerStore::generateDocNumber(const Session& session, const Json& body) {
    auto lock = db_.lock();
    const Numbering numbering = numberingRequest(session, body);
    // A request that names its document is answered again with the number that document was
    // given on the same machine: a machine that never heard the first answer (it timed out, or
    // the line dropped) asks again, and the number the server counted is the one the document is
    // posted under. Another machine posting the same draft makes a posting of its own, which
    // loses to the first stored and is undone by its number; it takes a number of its own.
    const std::optional<std::string> docId = documentIdOf(body);
    const GivenNumber given = docId ? numberForDocument(numbering, *docId, session.deviceId)
                                    : GivenNumber{numbering.prefix, takeNumbers(numbering, 1)};
    return Json{{"document_number", formatNumber(given.prefix, given.number)},
                {"number", given.number},
                {"prefix", given.prefix},
                {"financial_year", numbering.financialYear}};
}

Json ServerStore::reserveVoucherNumbers(const Session& session, const Json& body) {
    const auto count = JsonBody::integer(body, "count");
    // An import with nothing to number still asks for its (empty) block; it takes no number.
    if (!count || *count < 0 || *count > kMaxReservation) {
        throw ServerError(400, "count must be a whole number from 0 to " + std::to_string(kMaxReservation));
    }
    auto lock = db_.lock();
    const Numbering numbering = numberingRequest(session, body);
    const std::int64_t start = takeNumbers(numbering, *count);
    return Json{{"start", start},
                {"end", start + *count - 1},
                {"prefix", numbering.prefix},
                {"financial_year", numbering.financialYear}};
}

void ServerStore::storeRow(const char* table, const std::string& tenantId, const Json& row) {
    const SyncTableInfo& info = tableOrFail(table);
    // A company row carries its own id as company_id; tenant rows belong to no company.
    std::optional<std::string> companyId;
    if (info.name != "tenant") companyId = row.at("company_id").get<std::string>();
    rows_.put(info, tenantId, companyId, row);
}

Json ServerStore::storeNewCompany(const std::string& tenantId, const Json& details, std::int64_t stamp) {
    const CompanySeed seed = SeedRows::buildCompany(tenantId, details, stamp, Clock::now());
    db_.prepare("INSERT INTO companies (company_id, tenant_id) VALUES (?, ?)")
        .bind(1, seed.company.at("company_id").get<std::string>())
        .bind(2, tenantId)
        .run();
    storeRow("company", tenantId, seed.company);
    for (const auto& row : seed.accounts) storeRow("account", tenantId, row);
    for (const auto& row : seed.configs) storeRow("config", tenantId, row);
    for (const auto& row : seed.categories) storeRow("category", tenantId, row);
    for (const auto& row : seed.financialYears) storeRow("financial_year", tenantId, row);
    storeRow("party", tenantId, seed.cashParty);
    return Json{{"company", seed.company},           {"accounts", seed.accounts},
                {"configs", seed.configs},           {"categories", seed.categories},
                {"financialYears", seed.financialYears}, {"cashParty", seed.cashParty}};
}

Json ServerStore::createCompany(const Session& session, const Json& body) {
    const Json details = body.is_object() && body.contains("company") ? body["company"] : Json();
    if (!details.is_object() || JsonBody::trimmed(details, "company_name").empty()) {
        throw ServerError(400, "Company name is required");
    }
    auto lock = db_.lock();
    return db_.inTransaction([&] { return storeNewCompany(session.tenantId, details, db_.nextStamp()); });
}

void ServerStore::openCurrentYears(const std::string& tenantId, const std::string& companyId) {
    // Each pull and sign-in asks: looked up by the year's start, never by reading the company's years.
    const SyncTableInfo& years = tableOrFail("financial_year");
    for (const auto& wanted : FinancialYearCalc::openAt(Clock::now())) {
        if (rows_.keyHeld(tenantId, years, Json{{"company_id", companyId}, {"start_date", wanted.startMs}})) continue;
        db_.inTransaction([&] {
            storeRow("financial_year", tenantId,
                     SeedRows::financialYearRow(companyId, wanted.startMs, wanted.endMs, db_.nextStamp()));
        });
    }
}

Json ServerStore::openYears(const std::string& tenantId, const std::string& companyId) {
    Json open = Json::array();
    for (auto& year : rows_.rowsWith(tenantId, "financial_year", "status", "OPEN")) {
        if (year.value("company_id", "") == companyId) open.push_back(std::move(year));
    }
    std::sort(open.begin(), open.end(),
              [](const Json& a, const Json& b) { return a.value("start_date", 0LL) < b.value("start_date", 0LL); });
    return open;
}

Json ServerStore::closeFinancialYear(const Session& session, const Json& body) {
    const std::string companyId = companyIdOf(body, "companyId");
    auto lock = db_.lock();
    requireCompany(session, companyId);
    return db_.inTransaction([&] {
        const Json open = openYears(session.tenantId, companyId);
        if (open.empty()) throw ServerError(400, "No open financial year to close");
        const std::int64_t stamp = db_.nextStamp();

        // The earliest open year is the one the clients treat as current.
        Json closed = open.front();
        closed["status"] = "CLOSED";
        closed["closed_at"] = Clock::now();
        closed["updated_at"] = stamp;
        closed["sync_version"] = closed.value("sync_version", 1) + 1;
        closed["device_id"] = SeedRows::kServerDevice;
        closed["last_modified_by"] = session.userId;
        storeRow("financial_year", session.tenantId, closed);

        const auto next =
            FinancialYearCalc::forStartYear(FinancialYearCalc::containing(closed.value("start_date", 0LL)).startYear + 1);
        for (const auto& year : rows_.tableRows(session.tenantId, companyId, "financial_year", 0, -1)) {
            if (year.value("start_date", 0LL) == next.startMs) return Json{{"closed", closed}, {"opened", year}};
        }
        const Json opened = SeedRows::financialYearRow(companyId, next.startMs, next.endMs, stamp);
        storeRow("financial_year", session.tenantId, opened);
        return Json{{"closed", closed}, {"opened", opened}};
    });
}

// ---- sync ----

void ServerStore::checkChange(const Session& session, const std::string& companyId, const Json& change,
                              PushPage& page) {
    if (!change.is_object()) throw ServerError(400, "Each change must be an object");
    const SyncTableInfo& table = tableOrFail(JsonBody::text(change, "table_name").value_or(""));
    const std::string rowId = JsonBody::text(change, "row_id").value_or("");
    const std::string operation = JsonBody::text(change, "operation").value_or("");
    // Read in place: a change's payload is a whole row.
    static const Json kNoPayload;
    const auto found = change.find("payload");
    const Json& payload = found != change.end() ? *found : kNoPayload;
    const std::string name = table.name + " " + rowId;
    if (rowId.empty() || (operation != "UPDATE" && operation != "DELETE") || !payload.is_object()) {
        throw ServerError(400, "Invalid change for " + name);
    }
    if (payload.contains(table.primaryKey) && payload[table.primaryKey] != rowId) {
        throw ServerError(400, "Row id does not match the payload for " + name);
    }
    checkOwner(session, companyId, table, rowId, payload, page);
}

void ServerStore::checkOwner(const Session& session, const std::string& companyId, const SyncTableInfo& table,
                             const std::string& rowId, const Json& payload, PushPage& page) {
    const std::string name = table.name + " " + rowId;
    const auto tenantId = JsonBody::text(payload, "tenant_id");
    std::string rowCompany;
    bool allowed = !tenantId || *tenantId == session.tenantId;
    if (table.name == "tenant") {
        allowed = allowed && rowId == session.tenantId;
    } else {
        rowCompany = table.name == "company" ? rowId : JsonBody::text(payload, "company_id").value_or("");
        if (rowCompany.empty()) throw ServerError(400, "Change of " + name + " has no company_id");
        // The push's own company was checked once for the whole page.
        allowed = allowed && (rowCompany == companyId || isTenantCompany(session.tenantId, rowCompany));
    }
    if (!allowed) throw ServerError(403, "Change of " + name + " is outside your account");
    if (table.name == "tenant") return;

    // A push carries the rows of its own company only. A row stored under another company of the
    // same tenant is refused rather than moved or dropped: either would leave the two companies'
    // machines disagreeing about it.
    const RowStore::Stored* stored = page.stored(table.name, rowId);
    if (rowCompany != companyId || (stored && stored->companyId && *stored->companyId != companyId)) {
        throw ServerError(400, "Change of " + name + " belongs to another company");
    }
}

std::optional<std::string> ServerStore::changeFault(const SyncTableInfo& table, const Json& change) {
    const std::string name = table.name + " " + change["row_id"].get<std::string>();
    const auto version = JsonBody::integer(change, "row_version");
    if (!version || *version < 1 || !JsonBody::integer(change, "updated_at")) return "Invalid change for " + name;
    if (auto fault = ClientRowCheck::versionFault(name, *version)) return fault;
    // Clients refuse a pulled change without the writing device's id.
    if (JsonBody::trimmed(change, "device_id").empty()) return "Change of " + name + " has no device_id";
    if (change.contains("created_at") && !JsonBody::integer(change, "created_at")) {
        return "created_at of " + name + " must be a whole number";
    }
    return std::nullopt;
}

std::optional<StoredKeyCheck::PageRow> ServerStore::pageRow(Json& change, std::int64_t stamp, PushPage& page) {
    StoredKeyCheck::PageRow entry;
    entry.table = SyncTableList::find(change["table_name"].get<std::string>());
    entry.rowId = change["row_id"];
    const SyncTableInfo& table = *entry.table;
    if ((entry.refusal = changeFault(table, change))) return entry;
    // A posting always takes its number: one without it, told apart from another posting by
    // nothing it carries, would stand in place of the stored posting and leave the document
    // without its number.
    if (PostedVersion::postedWithoutNumber(table.name, change["payload"])) {
        entry.refusal = kPostedWithoutNumber;
        return entry;
    }

    // Last writer wins: a higher version, or the same version arriving after the stored one. The
    // server's order of arrival settles a tie, never the machines' clocks, which need not agree.
    // A posting is the exception: a posted document stands over a version that is not posted.
    std::int64_t version = change["row_version"];
    const RowStore::Stored* stored = page.stored(table.name, entry.rowId);
    const PostedVersion::Stand posting =
        stored ? PostedVersion::between(table.name, PostedVersion::isPosted(change["payload"]), stored->posted)
               : PostedVersion::Stand::Undecided;
    if (posting == PostedVersion::Stand::Stored) {
        entry.refusal = kPostedElsewhere;
        return entry;
    }
    // Of two postings of one document, the first stored stands: the other machine's vouchers
    // and stock are taken back there once it pulls this one.
    if (stored && PostedVersion::twoPostings(table.name, change["payload"], stored->posting)) {
        entry.refusal = kPostedFirst;
        return entry;
    }
    // Of two conversions of one order, likewise: the other machine's sale is undone there.
    if (stored && ConvertedOrder::twoConversions(table.name, change["payload"], stored->posting)) {
        entry.refusal = kConvertedFirst;
        return entry;
    }
    // Stored above every version the machines hold, so each of them takes it from the pull.
    if (posting == PostedVersion::Stand::Incoming) version = std::max(version, stored->syncVersion + 1);
    // An older version is refused, never dropped in silence: the machine that sent it would
    // otherwise take it as stored and lose the change without a word.
    if (stored && version < stored->syncVersion) {
        entry.refusal = kOlderVersion;
        return entry;
    }

    // The row as it will be stored: the server sets the key, the version and the stamp, and
    // fills the creation time and device where the payload has none.
    Json& row = entry.row = std::move(change["payload"]);
    row[table.primaryKey] = entry.rowId;
    row["updated_at"] = stamp;
    row["sync_version"] = version;
    row["is_deleted"] = change["operation"] == "DELETE" ? 1 : 0;
    if (!row.contains("created_at") || row["created_at"].is_null()) {
        row["created_at"] = change.contains("created_at") ? change["created_at"] : change["updated_at"];
    }
    if (!row.contains("device_id") || row["device_id"].is_null()) row["device_id"] = change["device_id"];
    try {
        rowCheck_.check(table.name, entry.rowId, row);
    } catch (const ServerError& error) {
        entry.refusal = error.what();
    }
    return entry;
}

Json ServerStore::push(const Session& session, Json& body) {
    const std::string companyId = companyIdOf(body, "company_id");
    if (!body.contains("changes") || !body["changes"].is_array()) throw ServerError(400, "changes must be a list");
    Json& changes = body["changes"];
    if (static_cast<std::int64_t>(changes.size()) > kMaxPushChanges) {
        throw ServerError(400, "Too many changes in one request");
    }
    // A payload may arrive as JSON text; it is decoded in its place, on what the body left of
    // the request's allowance.
    std::size_t valuesLeft = JsonBody::kMaxValues - std::min(JsonBody::kMaxValues, JsonBody::valuesIn(body));
    for (Json& change : changes) {
        if (!change.is_object()) continue;
        const auto payload = change.find("payload");
        if (payload != change.end() && payload->is_string()) {
            *payload = JsonBody::parseWithin(payload->get<std::string>(), valuesLeft);
        }
    }

    auto lock = db_.lock();
    requireCompany(session, companyId);
    PushPage page(rows_, rowCheck_, session.tenantId, changes);
    // A malformed change or one outside the caller's company refuses the request whole, before
    // anything is stored. A row that no client could hold is refused alone, with its reason, so it
    // never holds back the rows queued behind it on its machine.
    for (const auto& change : changes) checkChange(session, companyId, change, page);
    std::int64_t maxApplied = 0;
    Json refused = Json::array();
    db_.inTransaction([&] {
        if (changes.empty()) return;
        const std::int64_t stamp = db_.nextStamp();
        std::vector<StoredKeyCheck::PageRow> rows;
        std::vector<const Json*> sources;
        // A row the page names twice is stored as its last version that is not lower, in the
        // place of its first.
        std::map<std::pair<std::string, std::string>, std::size_t> places;
        {
            ClientRowCheck::Trial trial(rowCheck_);
            for (auto& change : changes) {
                auto entry = pageRow(change, stamp, page);
                if (!entry) continue;
                const auto [place, first] = places.emplace(std::make_pair(entry->table->name, entry->rowId), rows.size());
                if (first) {
                    rows.push_back(std::move(*entry));
                    sources.push_back(&change);
                } else if (std::as_const(change)["row_version"] >= (*sources[place->second])["row_version"]) {
                    rows[place->second] = std::move(*entry);
                    sources[place->second] = &change;
                }
            }
        }
        keyCheck_.settle(session.tenantId, rows, page);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const StoredKeyCheck::PageRow& entry = rows[i];
            if (entry.refusal) {
                refused.push_back(Json{{"table_name", entry.table->name},
                                       {"row_id", entry.rowId},
                                       {"row_version", sources[i]->value("row_version", Json())},
                                       {"reason", *entry.refusal}});
                continue;
            }
            const std::optional<std::string> rowCompany =
                entry.table->name == "tenant" ? std::nullopt
                                              : std::optional<std::string>(entry.row.at("company_id").get<std::string>());
            rows_.putChecked(*entry.table, session.tenantId, rowCompany, entry.row);
            page.noteStored(entry.table->name, entry.rowId, entry.row["sync_version"], rowCompany, entry.row);
            maxApplied = stamp;
        }
    });
    return Json{{"success", true},
                {"server_time", db_.serverTime()},
                {"max_applied_updated_at", maxApplied ? Json(maxApplied) : Json(nullptr)},
                {"refused", refused}};
}

std::string ServerStore::pull(const Session& session, const Json& body) {
    const std::string companyId = companyIdOf(body, "company_id");
    const RowStore::FeedCursor cursor{JsonBody::optionalInteger(body, "last_pulled_at").value_or(0),
                                      JsonBody::optionalText(body, "last_row_id"),
                                      JsonBody::optionalText(body, "last_table_name")};
    auto lock = db_.lock();
    requireCompany(session, companyId);
    openCurrentYears(session.tenantId, companyId);
    const auto page = rows_.changesAfter(session.tenantId, companyId, cursor, options_.pullPageSize,
                                         options_.pullPageBytes);
    return PullReplyText::of(page.changes, page.hasMore, db_.serverTime());
}

Json ServerStore::bootstrap(const Session& session, const Json& body) {
    const std::string companyId = companyIdOf(body, "company_id");
    auto lock = db_.lock();
    requireCompany(session, companyId);
    // The paged tables stay out: the clients fetch them page by page and insert them without
    // replacing, so a row sent twice would fail their download.
    Json tables = Json::object();
    for (const auto& table : SyncTableList::all()) {
        if (!table.paged) {
            tables[table.name] = Json{{"rows", rows_.tableRows(session.tenantId, companyId, table.name, 0, -1)}};
        }
    }
    return Json{{"tables", tables}, {"server_time", db_.serverTime()}};
}

Json ServerStore::table(const Session& session, const Json& body) {
    const std::string companyId = companyIdOf(body, "company_id");
    const SyncTableInfo& table = tableOrFail(JsonBody::text(body, "table_name").value_or(""));
    const std::int64_t offset = JsonBody::optionalInteger(body, "offset").value_or(0);
    const std::int64_t limit = JsonBody::optionalInteger(body, "limit").value_or(kDefaultTablePage);
    if (offset < 0 || limit < 1 || limit > kMaxTablePage) throw ServerError(400, "Invalid offset or limit");
    auto lock = db_.lock();
    requireCompany(session, companyId);
    // A page cut short by its bytes has fewer rows than asked for; the client goes on from the
    // rows it got.
    auto page = rows_.tablePage(session.tenantId, companyId, table.name, offset, limit, options_.pullPageBytes);
    Json reply = Json::object();
    reply["rows"] = std::move(page.rows);
    reply["has_more"] = page.hasMore;
    return reply;
}

// ---- e-documents ----

Json ServerStore::onCompanyDocuments(const Session& session, const Json& body, const DocumentWork& work) {
    const std::string companyId = companyIdOf(body, "company_id");
    auto lock = db_.lock();
    requireCompany(session, companyId);
    return db_.inTransaction([&] { return work(companyId, db_.nextStamp(), Clock::now()); });
}

Json ServerStore::generateIrn(const Session& session, const Json& body) {
    return onCompanyDocuments(session, body, [&](const std::string& companyId, std::int64_t stamp, std::int64_t now) {
        return einvoices_.generate(session.tenantId, companyId, body, stamp, now);
    });
}

Json ServerStore::cancelIrn(const Session& session, const Json& body) {
    return onCompanyDocuments(session, body, [&](const std::string& companyId, std::int64_t stamp, std::int64_t now) {
        return einvoices_.cancel(session.tenantId, companyId, body, stamp, now);
    });
}

Json ServerStore::generateEwayBill(const Session& session, const Json& body) {
    return onCompanyDocuments(session, body, [&](const std::string& companyId, std::int64_t stamp, std::int64_t now) {
        return ewaybills_.generate(session.tenantId, companyId, body, stamp, now);
    });
}

Json ServerStore::cancelEwayBill(const Session& session, const Json& body) {
    return onCompanyDocuments(session, body, [&](const std::string& companyId, std::int64_t stamp, std::int64_t now) {
        return ewaybills_.cancel(session.tenantId, companyId, body, stamp, now);
    });
}

Json ServerStore::extendEwayBill(const Session& session, const Json& body) {
    return onCompanyDocuments(session, body, [&](const std::string& companyId, std::int64_t stamp, std::int64_t now) {
        return ewaybills_.extend(session.tenantId, companyId, body, stamp, now);
    });
}

Json ServerStore::updateEwayBillTransport(const Session& session, const Json& body) {
    return onCompanyDocuments(session, body, [&](const std::string& companyId, std::int64_t stamp, std::int64_t now) {
        return ewaybills_.updateTransport(session.tenantId, companyId, body, stamp, now);
    });
}

}  // namespace qv
