#pragma once

#include "base/Json.h"
#include "server/AccountStore.h"
#include "server/Allowance.h"
#include "server/AttemptLimit.h"
#include "server/ClientRowCheck.h"
#include "server/EInvoiceDesk.h"
#include "server/EwayBillDesk.h"
#include "server/PushPage.h"
#include "server/RetryTurns.h"
#include "server/QrSigningKey.h"
#include "server/RowStore.h"
#include "server/ServerDb.h"
#include "server/StoredKeyCheck.h"
#include "server/StoredKeyColumns.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

struct ServerStoreOptions {
    std::string dbPath;
    // Fixed one-time code and cheap password hashing, for tests only.
    bool testMode = false;
    int passwordIterations = 210000;
    // Most changes one pull reply carries. Each reply costs the client a round trip and a
    // transaction, so a large download wants few, full pages.
    int pullPageSize = 2000;
    // Most bytes of stored rows one pull or table reply carries, well within what a client
    // accepts; a row alone is never larger (ClientRowCheck::kMaxRowBytes).
    std::size_t pullPageBytes = std::size_t{16} << 20;
    // How long a sign-in token stays valid.
    std::int64_t tokenLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
    // How many callers, accounts and addresses the attempt counts below hold at most, and in
    // about how many bytes each of them.
    std::size_t maxAttemptKeys = 100000;
    std::size_t maxAttemptBytes = std::size_t{32} << 20;
    // Within `attemptWindowMs`: the most sign-ins per caller and account that may fail (later ones are
    // refused without checking the password until the oldest failure leaves the window), and
    // the most reset codes sent to one address.
    int maxFailedLogins = 5;
    // The most sign-ins one caller may fail, whichever accounts or names they were for.
    int maxFailedLoginsPerCaller = 20;
    int maxResetCodes = 3;
    std::int64_t attemptWindowMs = 15 * 60 * 1000;
    // The most accounts one address may sign up within `signupWindowMs`. A business signs up once,
    // or a few times, and every account comes with a caller's share of the server's room.
    int maxSignupsPerAddress = 5;
    std::int64_t signupWindowMs = 60 * 60 * 1000;
    // The most password hashes (sign-ins, sign-ups, resets) worked at once. Each keeps a worker
    // and a core busy for a tenth of a second or more; beyond these, a caller is told to try
    // again shortly, so that callers with a session keep workers however many sign in.
    int maxHashesAtOnce = 8;
    // Runs in each password hash's room just before it hashes; tests hold hashes there.
    std::function<void()> whileHashing;
    // Delivers a password-reset code to the account's e-mail address (the stand-in has no mailer).
    std::function<void(const std::string& email, const std::string& otp)> sendOtp;
};

// Everything the server knows and does, without HTTP: each operation takes a decoded request
// body (and the caller's session where the endpoint needs one) and returns the reply body, or
// throws ServerError with the status and message to answer. Safe to call from many threads.
class ServerStore {
public:
    explicit ServerStore(ServerStoreOptions options);

    static constexpr const char* kTestOtp = "123456";

    // "Bearer <token>" -> the session; 401 otherwise.
    Session authenticate(const std::string& authorization);

    // `callerAddress` is where the request came from: a caller told to come back for a password
    // hash is known by it.
    Json signup(const Json& body, const std::string& callerAddress = {});
    // Failed attempts are counted per caller and account as well.
    Json login(const Json& body, const std::string& callerAddress = {});
    Json forgotPassword(const Json& body);
    Json resetPassword(const Json& body, const std::string& callerAddress = {});

    Json generateDocNumber(const Session& session, const Json& body);
    Json reserveVoucherNumbers(const Session& session, const Json& body);
    Json createCompany(const Session& session, const Json& body);
    Json closeFinancialYear(const Session& session, const Json& body);

    // Takes the payloads out of `body` as it stores them.
    Json push(const Session& session, Json& body);
    // The reply's JSON text: the stored rows go out as they were stored.
    std::string pull(const Session& session, const Json& body);
    Json bootstrap(const Session& session, const Json& body);
    Json table(const Session& session, const Json& body);

    // The government side of e-invoices and e-way bills; each body names its "company_id".
    Json generateIrn(const Session& session, const Json& body);
    Json cancelIrn(const Session& session, const Json& body);
    Json generateEwayBill(const Session& session, const Json& body);
    Json cancelEwayBill(const Session& session, const Json& body);
    Json extendEwayBill(const Session& session, const Json& body);
    Json updateEwayBillTransport(const Session& session, const Json& body);
    // The key that verifies the signed QR codes and invoices of the e-invoice answers.
    std::string qrPublicKeyPem() const { return qrKey_.publicKeyPem(); }
    // Where the signing key is kept for a database at `dbPath`; empty for a database in memory.
    static std::string qrKeyPath(const std::string& dbPath);

private:
    using DocumentWork = std::function<Json(const std::string& companyId, std::int64_t stamp, std::int64_t now)>;
    // Runs an e-document request of the body's company in one transaction under one new stamp.
    Json onCompanyDocuments(const Session& session, const Json& body, const DocumentWork& work);

    struct Numbering {
        std::string companyId;
        std::string docType;
        std::string prefix;
        std::string financialYear;
    };

    void requireCompany(const Session& session, const std::string& companyId);
    bool isTenantCompany(const std::string& tenantId, const std::string& companyId);
    Numbering numberingRequest(const Session& session, const Json& body);
    // Stores a new account with its tenant and first company; the sign-up reply.
    Json createAccount(const std::string& name, const std::string& mobile, const std::string& email,
                       const std::string& passwordHash);
    // Room for one password hash of `caller`; fails with 503 when as many hashes as may run at
    // once are running, or when the room left is kept for callers of the line waiting for it. An empty
    // caller is never told by name.
    Allowance::Share hashRoom(const std::string& caller);
    // Room for one password hash of `caller`, back as told, as its place in line gives it; empty
    // when none was freed for it in a moment.
    Allowance::Share hashRoomInLine(const std::string& caller);
    // The stored form of `password`, hashed in room of its own.
    std::string hashed(const std::string& password, const std::string& caller);
    // The first of `count` numbers taken from the request's counter, in the transaction open.
    std::int64_t countOn(const Numbering& numbering, std::int64_t count);
    std::int64_t takeNumbers(const Numbering& numbering, std::int64_t count);
    struct GivenNumber {
        std::string prefix;
        std::int64_t number = 0;
    };
    // The number `docId` was given for the request's type and year on `deviceId`, taken from
    // the counter and kept the first time it is asked.
    GivenNumber numberForDocument(const Numbering& numbering, const std::string& docId, const std::string& deviceId);
    Json storeNewCompany(const std::string& tenantId, const Json& details, std::int64_t stamp);
    void storeRow(const char* table, const std::string& tenantId, const Json& row);
    // The change's row as the page would store it, refused already when its change or the row
    // itself is at fault; nothing when the stored row is newer and the change is passed over. The
    // change's payload becomes the row: it is not left in the change.
    std::optional<StoredKeyCheck::PageRow> pageRow(Json& change, std::int64_t stamp, PushPage& page);
    // What is wrong with the change's version, times or device; nothing when they are sound.
    static std::optional<std::string> changeFault(const SyncTableInfo& table, const Json& change);
    void checkChange(const Session& session, const std::string& companyId, const Json& change, PushPage& page);
    void checkOwner(const Session& session, const std::string& companyId, const SyncTableInfo& table,
                    const std::string& rowId, const Json& payload, PushPage& page);
    Json openYears(const std::string& tenantId, const std::string& companyId);
    // Stores, open, each year the company keeps open today and does not hold yet.
    void openCurrentYears(const std::string& tenantId, const std::string& companyId);

    ServerStoreOptions options_;
    ServerDb db_;
    AccountStore accounts_;
    ClientRowCheck rowCheck_;
    StoredKeyColumns keyColumns_;
    StoredKeyCheck keyCheck_;
    RowStore rows_;
    AttemptLimit failedLogins_;
    AttemptLimit failedLoginsFrom_;
    AttemptLimit resetCodes_;
    AttemptLimit signups_;
    Allowance hashes_;
    RetryTurns hashTurns_;
    QrSigningKey qrKey_;
    EInvoiceDesk einvoices_;
    EwayBillDesk ewaybills_;
};

}  // namespace qv
