#include "db/masters/PartyRepo.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/ledger/AccountCacheService.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/LikePattern.h"
#include "db/numbering/MiscApi.h"
#include "db/posting/VoucherBuilder.h"
#include "db/numbering/VoucherRange.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/StateCode.h"
#include "domain/TextUtil.h"
#include "domain/Validation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace qv {

namespace {

constexpr const char* kPartyRepoCaller = "PartyRepo";
constexpr const char* kOpeningType = "OPENING_BALANCE";
constexpr const char* kOpeningPrefix = "OB";
constexpr const char* kEquityCode = "OPENING_BAL_EQ";

Database& database() { return AppDatabase::instance().database(); }

std::vector<Party> partiesOf(const std::vector<Json>& rows) {
    std::vector<Party> parties;
    parties.reserve(rows.size());
    for (const Json& row : rows) parties.push_back(Party::fromJson(row));
    return parties;
}

Party partyOrFail(const std::optional<Json>& row) {
    if (!row) throw AppError("Party not found");
    return Party::fromJson(*row);
}

// Sums may come back as integers, reals or (for legacy text cells) text.
std::int64_t asInteger(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return static_cast<std::int64_t>(value.get<double>());
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

bool isSupplier(const std::string& partyType) { return partyType == "Supplier"; }

// The party's own ledger account: receivable for a customer, payable for a supplier.
Account partyAccount(const Party& party, const std::string& description) {
    Account fields;
    fields.companyId = party.companyId;
    fields.accountName = party.partyName;
    fields.accountCode = isSupplier(party.partyType) ? "AP" : "AR";
    fields.accountType = isSupplier(party.partyType) ? "Liability" : "Asset";
    fields.description = description;
    fields.deviceId = DeviceContext::deviceId();
    return Account::create(fields);
}

struct OpeningVoucherText {
    std::optional<std::string> paymentMode;
    std::string partyLegDescription;
};

// A customer's opening balance is owed to the company (debit on its account); a supplier's is
// owed by it (credit). The equity leg takes the other side so the voucher balances.
VoucherBuilder openingVoucher(const Party& party, std::int64_t amount, const std::string& fyId,
                              const std::string& voucherNo, const std::string& equityAccountId,
                              const OpeningVoucherText& text) {
    Transactions header;
    header.companyId = party.companyId;
    header.fyId = fyId;
    header.voucherNo = voucherNo;
    header.transactionType = kOpeningType;
    header.paymentMode = text.paymentMode;
    header.transactionDate = Clock::now();
    header.description = "Opening Balance";
    header.deviceId = party.deviceId;
    VoucherBuilder voucher(header);

    const std::string partyAccountId = party.accountId.value_or("");
    VoucherLegInfo partyLeg{party.accountId, text.partyLegDescription, std::nullopt};
    VoucherLegInfo equityLeg{std::nullopt, "Opening balance offset for " + party.partyName, std::nullopt};
    if (isSupplier(party.partyType)) {
        voucher.credit(partyAccountId, amount, partyLeg).debit(equityAccountId, amount, equityLeg);
    } else {
        voucher.debit(partyAccountId, amount, partyLeg).credit(equityAccountId, amount, equityLeg);
    }
    return voucher;
}

// The cache answers only for the company it was loaded for; for any other company the equity
// account is unknown rather than another company's.
std::string cachedEquityAccount(const std::string& companyId) {
    const AccountCacheService& cache = AccountCacheService::instance();
    return cache.loadedCompanyId() == companyId ? cache.getAccountByCode(kEquityCode) : std::string();
}

template <typename Work>
auto inLoggedTransaction(Work&& work) {
    try {
        return database().inTransaction(std::forward<Work>(work));
    } catch (const std::exception& error) {
        AppLogger::e("ROLLBACK TRIGGERED", kPartyRepoCaller, error);
        throw;
    }
}

// An edit or soft delete: marks the row as this machine's latest change so sync pushes it.
Json editedRow(const Party& edited) {
    Party row = edited;
    row.deviceId = DeviceContext::deviceId();
    return row.toJson();
}

void setAccountDeleted(Txn& txn, const std::optional<std::string>& accountId, const std::string& companyId,
                       int deleted) {
    txn.execute(
        "UPDATE account SET is_deleted = ?, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
        "WHERE account_id = ? AND company_id = ? AND is_deleted <> ?",
        {deleted, Clock::now(), DeviceContext::deviceId(), accountId ? Json(*accountId) : Json(nullptr), companyId,
         deleted});
}

// ---- workbook import ----

namespace column {
constexpr std::size_t name = 0, type = 1, mobile = 2, email = 3, gstin = 4, pan = 5, billingAddress = 6,
                      billingPincode = 7, billingState = 8, shippingAddress = 9, shippingPincode = 10,
                      shippingState = 11, openingBalance = 12, creditLimit = 13;
}

// A cell as the user typed it: whole numbers (workbooks often hold them as reals) without a
// fraction, an empty cell as "".
std::string cellText(const Json& cell) {
    if (cell.is_string()) return cell.get<std::string>();
    if (cell.is_null()) return "";
    if (cell.is_number_float()) {
        double value = cell.get<double>();
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e18) {
            return std::to_string(static_cast<std::int64_t>(value));
        }
    }
    return cell.dump();
}

std::optional<std::string> cellAt(const std::vector<Json>& row, std::size_t position) {
    if (position >= row.size()) return std::nullopt;
    return cellText(row[position]);
}

std::string cellOrEmpty(const std::vector<Json>& row, std::size_t position) {
    return cellAt(row, position).value_or("");
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool hasPositiveOpeningBalance(const std::vector<Json>& row) {
    if (row.size() <= column::openingBalance) return false;
    std::string text = cellText(row[column::openingBalance]);
    return isDigits(text) && text.find_first_not_of('0') != std::string::npos;
}

std::string mobileOf(const Json& cell) {
    if (cell.is_number_integer()) return cellText(cell);
    if (cell.is_number_float()) return std::to_string(static_cast<std::int64_t>(cell.get<double>()));
    std::string digits;
    for (unsigned char c : cellText(cell)) {
        if (std::isdigit(c)) digits += static_cast<char>(c);
    }
    return digits;
}

bool isPresent(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string stateMessage(const char* which, const std::string& state, const std::string& name) {
    return std::string(which) + " State " + state + " is incorrect for " + name +
           ", Please Select Correct State from DropDown";
}

struct ExistingParties {
    std::set<std::string> mobiles;
    std::set<std::string> gstins;
};

ExistingParties liveParties(Txn& txn, const std::string& companyId) {
    ExistingParties existing;
    for (const Json& row : txn.query("SELECT party_mobile, party_gstin FROM party WHERE company_id= ? AND is_deleted=0",
                                     {companyId})) {
        if (row["party_mobile"].is_string()) existing.mobiles.insert(row["party_mobile"].get<std::string>());
        const Json& gstin = row["party_gstin"];
        if (gstin.is_string() && !TextUtil::isBlank(gstin.get_ref<const std::string&>())) {
            existing.gstins.insert(gstin.get<std::string>());
        }
    }
    return existing;
}

// Validates one workbook row against the live parties and the rows before it in the piece and
// builds its party; throws the row's message.
class RowReader {
public:
    RowReader(ExistingParties existing, std::string companyId, std::string deviceId)
        : existing_(std::move(existing)), companyId_(std::move(companyId)), deviceId_(std::move(deviceId)) {}

    Party read(const std::vector<Json>& row, std::size_t rowNumber) {
        const std::string n = std::to_string(rowNumber);
        Party fields;
        fields.partyName = std::string(TextUtil::trim(cellOrEmpty(row, column::name)));
        const std::string& name = fields.partyName;
        if (name.empty()) fail("Party Name cannot be empty (Row " + n + ")");

        std::string rawType = cellOrEmpty(row, column::type);
        AppLogger::i("rawType " + rawType, kPartyRepoCaller);
        fields.partyType = TextUtil::trim(rawType) == "Supplier" ? "Supplier" : "Customer";

        fields.mobile = readMobile(row, name, n);
        fields.gstin = readGstin(row, name);

        fields.billingAdd = requireCell(row, column::billingAddress, "Billing Address is mandatory '" + name);
        fields.billingPincode = requireCell(row, column::billingPincode, "Billing Pincode is mandatory '" + name);
        fields.billingState = requireCell(row, column::billingState, "Billing State is mandatory '" + name);
        if (!StateCode::fromLabel(*fields.billingState)) fail(stateMessage("Billing", *fields.billingState, name));
        std::string shippingState = cellOrEmpty(row, column::shippingState);
        if (!shippingState.empty() && !StateCode::fromLabel(shippingState)) {
            fail(stateMessage("Shipping", shippingState, name));
        }
        fields.shippingAdd = orBilling(row, column::shippingAddress, *fields.billingAdd);
        fields.shippingPincode = orBilling(row, column::shippingPincode, *fields.billingPincode);
        fields.shippingState = shippingState.empty() ? *fields.billingState : shippingState;

        fields.openingBalance = wholeRupees(row, column::openingBalance, "Invalid Opening Balance for " + name);
        fields.creditLimit = wholeRupees(row, column::creditLimit, "Invalid Credit Limit for " + name);
        AppLogger::i("creditLimit " + std::to_string(*fields.creditLimit), kPartyRepoCaller);

        fields.email = cellOrEmpty(row, column::email);
        fields.pan = cellOrEmpty(row, column::pan);
        fields.companyId = companyId_;
        fields.deviceId = deviceId_;
        return Party::create(fields);
    }

private:
    ExistingParties existing_;
    std::set<std::string> sheetMobiles_;
    std::set<std::string> sheetGstins_;
    std::string companyId_;
    std::string deviceId_;

    [[noreturn]] static void fail(const std::string& message) { throw AppError(message); }

    std::string readMobile(const std::vector<Json>& row, const std::string& name, const std::string& n) {
        const Json cell = column::mobile < row.size() ? row[column::mobile] : Json("");
        std::string mobile = mobileOf(cell);
        if (mobile.empty()) fail("Mobile Number cannot be empty (Party: " + name + ", Row " + n + ")");
        AppLogger::i("mobile " + mobile, kPartyRepoCaller);
        if (mobile.size() != 10 || !isDigits(cellText(cell))) {
            fail("Invalid Mobile Number '" + mobile + "' (Row " + n + ")");
        }
        if (!sheetMobiles_.insert(mobile).second) fail("Duplicate Mobile '" + mobile + "' found in Sheet");
        if (existing_.mobiles.count(mobile)) fail("Mobile already exists " + mobile);
        return mobile;
    }

    std::string readGstin(const std::vector<Json>& row, const std::string& name) {
        std::string gstin = cellOrEmpty(row, column::gstin);
        if (gstin.empty()) return gstin;
        if (!Validation::isValidGSTFormat(gstin)) fail("GST Number is not valid for Party '" + name);
        if (!sheetGstins_.insert(gstin).second) fail("Duplicate GST No. '" + gstin + "' found in Sheet");
        if (existing_.gstins.count(gstin)) fail("GST Number already exists " + gstin);
        return gstin;
    }

    static std::string requireCell(const std::vector<Json>& row, std::size_t position, const std::string& message) {
        std::optional<std::string> text = cellAt(row, position);
        if (!isPresent(text)) fail(message);
        return *text;
    }

    static std::string orBilling(const std::vector<Json>& row, std::size_t position, const std::string& billing) {
        std::optional<std::string> text = cellAt(row, position);
        return isPresent(text) ? *text : billing;
    }

    static std::int64_t wholeRupees(const std::vector<Json>& row, std::size_t position, const std::string& message) {
        std::optional<std::string> text = cellAt(row, position);
        if (!text || !isDigits(*text)) fail(message);
        return CommonUtil::rupeesToPaise(*text);
    }
};

// The writes of one piece, applied together after every row has passed.
struct QueuedParty {
    Account account;
    Party party;
    std::optional<VoucherBuilder> voucher;
};

std::int64_t insertCustomerInTxn(std::vector<QueuedParty>& batch, const Party& party, const std::string& fyId,
                                 const std::string& prefix, std::int64_t nextNumber) {
    Account account = partyAccount(party, "Opening Balance");
    AppLogger::i("Account DONE===============", kPartyRepoCaller);
    QueuedParty queued{account, party.copy(account.accountId), std::nullopt};
    AppLogger::i("PARY DONE===============", kPartyRepoCaller);

    const std::int64_t amount = party.openingBalance.value_or(0);
    if (amount > 0) {
        AppLogger::i("INSIDE OPENING  DONE===============", kPartyRepoCaller);
        std::string equityAccountId = cachedEquityAccount(party.companyId);
        if (equityAccountId.empty()) throw AppError("Equity Account Id Should not be Empty");
        AppLogger::i("equityAccountId OPENING  " + equityAccountId, kPartyRepoCaller);
        queued.voucher = openingVoucher(queued.party, amount, fyId, VoucherRange::formatNumber(prefix, nextNumber),
                                        equityAccountId,
                                        {"Cash", "Opening balance for " + party.partyType + " " + party.partyName});
        ++nextNumber;
    }
    batch.push_back(std::move(queued));
    return nextNumber;
}

void applyBatch(Txn& txn, const std::vector<QueuedParty>& batch) {
    for (const QueuedParty& queued : batch) {
        txn.insert("account", queued.account.toJson());
        txn.insert("party", queued.party.toJson());
        if (queued.voucher) queued.voucher->write(txn);
    }
}

}  // namespace

// ---- reads ----

PartyRepo::Page PartyRepo::fetchParties(const std::string& companyId, std::int64_t offset, const std::string& search) {
    std::string filter = "company_id = ? AND is_deleted = 0";
    Json args = Json::array({companyId});
    if (!TextUtil::isBlank(search)) {
        const std::string like = LikePattern::kMatch;
        filter += " AND (party_name" + like + " OR party_gstin" + like + " OR party_mobile" + like + ")";
        const std::string pattern = LikePattern::contains(search);
        for (int i = 0; i < 3; ++i) args.push_back(pattern);
    }
    Database& db = database();
    Json pageArgs = args;
    pageArgs.push_back(kPageSize);
    pageArgs.push_back(offset);
    Page page;
    page.rows = partiesOf(
        db.query("SELECT * FROM party WHERE " + filter + " ORDER BY party_name LIMIT ? OFFSET ?", pageArgs));
    auto total = db.queryOne("SELECT COUNT(*) AS total FROM party WHERE " + filter, args);
    page.total = total ? asInteger((*total)["total"]) : 0;
    return page;
}

std::int64_t PartyRepo::getTotalRowCount(const std::string& companyId) {
    auto row = database().queryOne("SELECT COUNT(*) AS total FROM party where company_id = ? AND is_deleted = 0 ",
                                   {companyId});
    return row ? asInteger((*row)["total"]) : 0;
}

std::vector<Party> PartyRepo::getCustomersList(const std::string& text, const std::string& partyType,
                                               const std::string& companyId) {
    const std::string like = LikePattern::kMatch;
    const std::string pattern = LikePattern::contains(text);
    return partiesOf(database().query("SELECT * FROM party WHERE (party_name" + like + " OR party_mobile" + like +
                                          ") AND party_type= ? AND is_deleted = 0 AND company_id = ?",
                                      {pattern, pattern, partyType, companyId}));
}

std::vector<Party> PartyRepo::getCustomersListWithoutParty(const std::string& text, const std::string& companyId) {
    const std::string like = LikePattern::kMatch;
    const std::string pattern = LikePattern::contains(text);
    return partiesOf(database().query("SELECT * FROM party WHERE (party_name" + like + " OR party_mobile" + like +
                                          ") AND is_deleted = 0 AND company_id = ?",
                                      {pattern, pattern, companyId}));
}

Party PartyRepo::getCustomerById(const std::string& partyId, const std::string& partyType,
                                 const std::string& companyId) {
    return partyOrFail(database().queryOne(
        "SELECT * FROM party WHERE party_id = ? AND party_type= ? AND  company_id = ? LIMIT 1",
        {partyId, partyType, companyId}));
}

Party PartyRepo::getCustomerByIdWithoutParty(const std::string& partyId, const std::string& companyId) {
    return partyOrFail(database().queryOne("SELECT * FROM party WHERE party_id = ? AND  company_id = ? LIMIT 1",
                                           {partyId, companyId}));
}

std::optional<Party> PartyRepo::getCustomerByMobileOrGstOrName(const std::string& mobile, const std::string& gstin,
                                                               const std::string& name, const std::string& partyType,
                                                               const std::string& companyId) {
    Database& db = database();
    std::optional<Json> found;
    if (!gstin.empty()) {
        found = db.queryOne("SELECT * FROM party WHERE company_id = ? AND party_gstin = ? LIMIT 1", {companyId, gstin});
    }
    if (!found && !mobile.empty()) {
        found =
            db.queryOne("SELECT * FROM party WHERE company_id = ? AND party_mobile = ? LIMIT 1", {companyId, mobile});
    }
    if (!found && !name.empty()) {
        found = db.queryOne("SELECT * FROM party WHERE company_id = ? AND party_name = ? AND party_type = ? LIMIT 1",
                            {companyId, name, partyType});
    }
    if (!found) return std::nullopt;
    return Party::fromJson(*found);
}

std::int64_t PartyRepo::getPartyBalance(const std::string& partyId, const std::string& fyId,
                                        const std::string& companyId) {
    auto row = database().queryOne(
        // The year's running totals of the party's legs (live vouchers), not the legs themselves.
        "SELECT SUM(lb.debit_paise) - SUM(lb.credit_paise) AS balance FROM party p "
        "JOIN ledger_balance lb ON lb.party_account_id = p.account_id "
        "WHERE lb.company_id = ? AND lb.fy_id = ? AND p.party_id = ? AND p.account_id <> '' "
        "GROUP BY p.party_id HAVING SUM(lb.legs) > 0",
        {companyId, fyId, partyId});
    return row ? asInteger((*row)["balance"]) : 0;
}

std::map<std::string, std::int64_t> PartyRepo::getPartyBalances(const std::string& fyId,
                                                                const std::string& companyId) {
    std::map<std::string, std::int64_t> balances;
    for (const Json& row : database().query(
             "SELECT p.party_id, IFNULL(SUM(lb.debit_paise - lb.credit_paise), 0) AS balance FROM party p "
             "JOIN ledger_balance lb ON lb.party_account_id = p.account_id "
             "WHERE p.company_id = ? AND p.is_deleted = 0 AND lb.company_id = ? AND lb.fy_id = ? "
             "AND p.account_id <> '' GROUP BY p.party_id HAVING SUM(lb.legs) > 0",
             {companyId, companyId, fyId})) {
        balances[row["party_id"].get<std::string>()] = asInteger(row["balance"]);
    }
    return balances;
}

std::vector<Account> PartyRepo::getAccountForSystemGen(const std::string& companyId) {
    std::vector<Account> accounts;
    for (const Json& row : database().query("SELECT * FROM account WHERE is_system = 1 AND company_id = ?", {companyId})) {
        accounts.push_back(Account::fromJson(row));
    }
    return accounts;
}

std::vector<Party> PartyRepo::getAllPartiesForExport(const std::string& companyId) {
    return partiesOf(database().query("SELECT * FROM party WHERE company_id = ? AND is_deleted = 0", {companyId}));
}

// ---- writes ----

Party PartyRepo::insertCustomer(const Party& party, const std::string& fyId, const std::string& voucherNo) {
    return DbWrite::run(party.companyId, [&] {
        return inLoggedTransaction([&](Txn& txn) {
            const std::int64_t amount = party.openingBalance.value_or(0);
            Account account = partyAccount(party, "Party Account");
            txn.insert("account", account.toJson());
            Party stored = party.copy(account.accountId);
            txn.insert("party", stored.toJson());
            if (amount > 0) {
                // Never book the offset to an empty account id: the voucher would not balance.
                std::string equityAccountId = cachedEquityAccount(party.companyId);
                if (equityAccountId.empty()) throw AppError(std::string("Account ") + kEquityCode + " not found");
                openingVoucher(stored, amount, fyId, voucherNo, equityAccountId,
                               {std::nullopt, "Opening balance for " + party.partyName})
                    .write(txn);
            }
            return stored;
        });
    });
}

void PartyRepo::update(const Party& party, const std::string& companyId) {
    if (!party.accountId || party.accountId->empty()) throw AppError("Party account missing");
    DbWrite::run(companyId, [&] {
        database().inTransaction([&](Txn& txn) {
            txn.update("party", editedRow(party.update()), "party_id = ? and company_id = ?",
                       {party.partyId, companyId});
            const bool supplier = isSupplier(party.partyType);
            txn.execute(
                "UPDATE account SET account_name = ?, account_type = ?, account_code = ?, updated_at = ?, "
                "sync_version = sync_version + 1, device_id = ? WHERE account_id = ? AND company_id = ?",
                {party.partyName, supplier ? "Liability" : "Asset", supplier ? "AP" : "AR", Clock::now(),
                 DeviceContext::deviceId(), *party.accountId, companyId});
        });
    });
}

std::int64_t PartyRepo::deleteParty(const Party& party, const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        return database().inTransaction([&](Txn& txn) {
            setAccountDeleted(txn, party.accountId, companyId, 1);
            return txn.update("party", editedRow(party.update(std::nullopt, 1)), "party_id = ? and company_id = ?",
                              {party.partyId, companyId});
        });
    });
}

void PartyRepo::activateParty(const std::string& partyId, const std::string& companyId) {
    DbWrite::run(companyId, [&] {
        database().inTransaction([&](Txn& txn) {
            txn.execute(
                "UPDATE party SET is_deleted = 0, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
                "WHERE party_id = ? AND company_id = ?",
                {Clock::now(), DeviceContext::deviceId(), partyId, companyId});
            // A live party must post to a live account, so its account comes back with it.
            auto row = txn.queryOne("SELECT account_id FROM party WHERE party_id = ? AND company_id = ?",
                                    {partyId, companyId});
            if (row && (*row)["account_id"].is_string()) {
                setAccountDeleted(txn, (*row)["account_id"].get<std::string>(), companyId, 0);
            }
        });
    });
}

void PartyRepo::addPartyInbatch(const std::vector<std::vector<Json>>& rows, const Company& company,
                                const std::string& deviceId, const std::string& fyId) {
    const std::string& companyId = company.companyId;
    DbWrite::run(companyId, [&] {
        const auto numbersNeeded = std::count_if(rows.begin(), rows.end(), hasPositiveOpeningBalance);
        VoucherRange range = MiscApi::instance().reserveVoucherNumbers(
            companyId, static_cast<int>(numbersNeeded), Clock::now(), kOpeningPrefix, kOpeningType);
        std::int64_t nextNumber = range.start;

        inLoggedTransaction([&](Txn& txn) {
            AppLogger::i("addPartyInbatch", kPartyRepoCaller);
            RowReader reader(liveParties(txn, companyId), companyId, deviceId);
            std::vector<QueuedParty> batch;
            batch.reserve(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                Party party = reader.read(rows[i], i + 1);
                nextNumber = insertCustomerInTxn(batch, party, fyId, range.prefix, nextNumber);
            }
            applyBatch(txn, batch);
        });
    });
}

}  // namespace qv
