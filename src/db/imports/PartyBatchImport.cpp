/*
 * Turns one piece of a party workbook into accounts, parties and opening vouchers. The run counts
 * the rows that will need a voucher and reserves that many numbers, then opens one transaction in
 * which a reader checks each row against the stored parties and the rows before it. Accepted rows
 * are only queued, and the queue is written after the last row has passed. The early count and the
 * later booking must agree on which rows carry a positive opening balance, because the numbers are
 * handed out in row order from the reserved range.
 */
#include "db/imports/PartyBatchImport.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "base/Clock.h"
#include "db/AppDatabase.h"
#include "db/imports/BatchRowError.h"
#include "db/DbWrite.h"
#include "db/masters/PartyLedger.h"
#include "db/numbering/MiscApi.h"
#include "db/numbering/VoucherRange.h"
#include "db/Txn.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/PaymentMode.h"
#include "domain/StateCode.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "domain/Validation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace qv {

namespace {

constexpr const char* kPartyBatchImportCaller = "PartyBatchImport";

namespace column {
constexpr std::size_t name = 0, type = 1, mobile = 2, email = 3, gstin = 4, pan = 5, billingAddress = 6,
                      billingPincode = 7, billingState = 8, shippingAddress = 9, shippingPincode = 10,
                      shippingState = 11, openingBalance = 12, creditLimit = 13;
}

// A cell as the user typed it: whole numbers (workbooks often hold them as reals) without a
// fraction, an empty cell as "".
std::string cellText(const Json& cell) {
    // Text is returned untouched, spaces included; a caller that wants it trimmed does so itself.
    if (cell.is_string()) return cell.get<std::string>();
    if (cell.is_null()) return "";
    if (cell.is_number_float()) {
        double value = cell.get<double>();
        // The bound keeps the cast inside the 64-bit range, which ends near 9.22e18. A mobile held
        // as 9876543210.0 becomes "9876543210", while 1500.5 is no whole number and falls through
        // to the dump as "1500.5".
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e18) {
            return std::to_string(static_cast<std::int64_t>(value));
        }
    }
    return cell.dump();
}

std::optional<std::string> cellAt(const std::vector<Json>& row, std::size_t position) {
    // Rows may be shorter than the column list. A missing cell gives no value and an empty one
    // gives "", though the readers below treat both alike.
    if (position >= row.size()) return std::nullopt;
    return cellText(row[position]);
}

std::string cellOrEmpty(const std::vector<Json>& row, std::size_t position) {
    return cellAt(row, position).value_or("");
}

bool isDigits(std::string_view text) {
    // Empty text is not a number here, so a blank amount or mobile is refused. The unsigned char
    // parameter matters because std::isdigit is undefined for negative values, which bytes of
    // non-ASCII text can be.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Rupees as the party form takes them: digits with at most two decimals ("1500", "1500.50"), so
// the balances that the party export writes with two decimals import back unchanged.
bool isRupees(const std::string& text) {
    const auto point = text.find('.');
    if (point == std::string::npos) return isDigits(text);
    const std::string_view fraction = std::string_view(text).substr(point + 1);
    // "1500." passes because an empty fraction is allowed, while ".50", "-5", "1,500" and "1.505"
    // fail.
    return isDigits(std::string_view(text).substr(0, point)) && fraction.size() <= 2 &&
           (fraction.empty() || isDigits(fraction));
}

// Has to reach the same answer as the amount test in insertCustomerInTxn, so it uses the same text
// check and the same conversion. A malformed balance counts as needing no number, which does no
// harm since wholeRupees later fails that row and with it the piece.
bool hasPositiveOpeningBalance(const std::vector<Json>& row) {
    if (row.size() <= column::openingBalance) return false;
    std::string text = cellText(row[column::openingBalance]);
    return isRupees(text) && CommonUtil::rupeesToPaise(text) > 0;
}

std::string mobileOf(const Json& cell) {
    if (cell.is_number_integer()) return cellText(cell);
    // A fraction is cut off here, but readMobile still refuses such a cell because cellText keeps
    // the decimal point.
    if (cell.is_number_float()) return std::to_string(static_cast<std::int64_t>(cell.get<double>()));
    // Only the digits are kept, which gives the length test and the error message something to
    // work with. It does not make "98765 43210" acceptable: readMobile also wants the cell itself
    // to be all digits.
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

std::string restoreHint() { return "; add it on the party screen to restore it"; }

// The company's parties as a row is checked against them. Deleted parties keep their names and
// mobiles on the table's unique keys, so a row repeating one is told here, with its row, rather
// than failing the whole piece at the insert.
struct ExistingParties {
    std::set<std::string> mobiles;
    // Filled from live parties only and without blanks, so a GSTIN held by a deleted party does
    // not block a row.
    std::set<std::string> gstins;
    std::set<std::string> liveNames;
    std::set<std::string> deletedNames;
    std::map<std::string, std::string> deletedMobiles;  // mobile -> the deleted party's name
};

// A column that is NULL in the database is no string and reads as "".
std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// Reads all parties of the company in one query, so that checking a row costs set lookups and not
// a query each. It runs in the transaction that later inserts, so the checks and the writes work
// on the same data.
ExistingParties existingParties(Txn& txn, const std::string& companyId) {
    ExistingParties existing;
    for (const Json& row :
         txn.query("SELECT party_name, party_mobile, party_gstin, is_deleted FROM party WHERE company_id= ?", {companyId})) {
        const std::string name = textOf(row["party_name"]);
        const std::string mobile = textOf(row["party_mobile"]);
        if (row["is_deleted"].get<std::int64_t>() != 0) {
            existing.deletedNames.insert(name);
            // A deleted party without a mobile lands under the key "", which no row can hit
            // because readMobile refuses an empty mobile first.
            existing.deletedMobiles[mobile] = name;
            continue;
        }
        existing.liveNames.insert(name);
        existing.mobiles.insert(mobile);
        const std::string gstin = textOf(row["party_gstin"]);
        if (!TextUtil::isBlank(gstin)) existing.gstins.insert(gstin);
    }
    return existing;
}

// Validates one workbook row against the live parties and the rows before it in the piece and
// builds its party; throws the row's message.
class RowReader {
public:
    RowReader(ExistingParties existing, std::string companyId, std::string deviceId)
        : existing_(std::move(existing)), companyId_(std::move(companyId)), deviceId_(std::move(deviceId)) {}

    // Call it once per row and in sheet order: each call records the row's name, mobile and GSTIN,
    // and reading a row twice would report it as its own duplicate. The first check that fails
    // throws, so the order of the checks decides which message the user sees.
    Party read(const std::vector<Json>& row, std::size_t rowNumber) {
        const std::string n = std::to_string(rowNumber);
        Party fields;
        fields.partyName = std::string(TextUtil::trim(cellOrEmpty(row, column::name)));
        const std::string& name = fields.partyName;
        if (name.empty()) fail("Party Name cannot be empty (Row " + n + ")");
        checkName(name);

        std::string rawType = cellOrEmpty(row, column::type);
        // Only the exact word "Supplier" makes a supplier. A blank cell, "supplier" or anything
        // else gives a customer without an error.
        fields.partyType = TextUtil::trim(rawType) == "Supplier" ? "Supplier" : "Customer";

        fields.mobile = readMobile(row, name, n);
        fields.gstin = readGstin(row, name);

        fields.billingAdd = requireCell(row, column::billingAddress, "Billing Address is mandatory '" + name);
        fields.billingPincode = requireCell(row, column::billingPincode, "Billing Pincode is mandatory '" + name);
        requirePincode(*fields.billingPincode, "Billing", name);
        fields.billingState = requireCell(row, column::billingState, "Billing State is mandatory '" + name);
        if (!StateCode::fromLabel(*fields.billingState)) fail(stateMessage("Billing", *fields.billingState, name));
        // Compared only now because it needs both the GSTIN and a billing state already known to
        // be a valid label.
        if (Validation::gstinStateMismatch(*fields.gstin, *fields.billingState)) {
            fail("GSTIN " + *fields.gstin + " does not match the state " + *fields.billingState + " for " + name);
        }
        std::string shippingState = cellOrEmpty(row, column::shippingState);
        // A blank shipping state is allowed and later takes the billing state; only one that was
        // typed has to be a known label.
        if (!shippingState.empty() && !StateCode::fromLabel(shippingState)) {
            fail(stateMessage("Shipping", shippingState, name));
        }
        fields.shippingAdd = orBilling(row, column::shippingAddress, *fields.billingAdd);
        fields.shippingPincode = orBilling(row, column::shippingPincode, *fields.billingPincode);
        // A pincode taken over from billing has already passed, so this test decides only for one
        // typed in the shipping column.
        requirePincode(*fields.shippingPincode, "Shipping", name);
        fields.shippingState = shippingState.empty() ? *fields.billingState : shippingState;

        // Both amounts must be present, so a party without a balance or limit needs "0" in the
        // cell; an empty cell or a row that ends early fails.
        fields.openingBalance = wholeRupees(row, column::openingBalance, "Opening Balance", name);
        fields.creditLimit = wholeRupees(row, column::creditLimit, "Credit Limit", name);

        fields.email = cellOrEmpty(row, column::email);
        fields.pan = cellOrEmpty(row, column::pan);
        fields.companyId = companyId_;
        fields.deviceId = deviceId_;
        return Party::create(fields);
    }

private:
    ExistingParties existing_;
    // These three sets grow with each row read and catch repeats inside the piece, which the
    // snapshot of stored parties cannot show.
    std::set<std::string> sheetNames_;
    std::set<std::string> sheetMobiles_;
    std::set<std::string> sheetGstins_;
    std::string companyId_;
    std::string deviceId_;

    // Being noreturn, it lets the code after a failed check rely on the value, such as
    // dereferencing an optional just tested.
    [[noreturn]] static void fail(const std::string& message) { throw AppError(message); }

    void checkName(const std::string& name) {
        // The insert both tests and records the name. Names compare exactly, so "Asha" and "asha"
        // are two different parties to this check.
        if (!sheetNames_.insert(name).second) fail("Duplicate Party Name '" + name + "' found in Sheet");
        if (existing_.liveNames.count(name)) fail("Party Name '" + name + "' already exists");
        if (existing_.deletedNames.count(name)) fail("Party '" + name + "' exists but is inactive" + restoreHint());
    }

    static void requirePincode(const std::string& pincode, const char* which, const std::string& name) {
        if (!Validation::isPincode(pincode)) fail(std::string(which) + " Pincode must be 6 digits for " + name);
    }

    std::string readMobile(const std::vector<Json>& row, const std::string& name, const std::string& n) {
        // A row too short for this column is treated as an empty cell and gets the "cannot be
        // empty" message.
        const Json cell = column::mobile < row.size() ? row[column::mobile] : Json("");
        std::string mobile = mobileOf(cell);
        if (mobile.empty()) fail("Mobile Number cannot be empty (Party: " + name + ", Row " + n + ")");
        if (mobile.size() != 10 || !isDigits(cellText(cell))) {
            fail("Invalid Mobile Number '" + mobile + "' (Row " + n + ")");
        }
        if (!sheetMobiles_.insert(mobile).second) fail("Duplicate Mobile '" + mobile + "' found in Sheet");
        if (existing_.mobiles.count(mobile)) fail("Mobile already exists " + mobile);
        const auto deleted = existing_.deletedMobiles.find(mobile);
        if (deleted != existing_.deletedMobiles.end()) {
            fail("Mobile " + mobile + " belongs to the inactive party '" + deleted->second + "'" + restoreHint());
        }
        return mobile;
    }

    std::string readGstin(const std::vector<Json>& row, const std::string& name) {
        std::string gstin = cellOrEmpty(row, column::gstin);
        // Returns before the duplicate checks, so any number of parties in a piece may have no
        // GSTIN.
        if (gstin.empty()) return gstin;
        if (!Validation::isValidGSTFormat(gstin)) fail("GST Number is not valid for Party '" + name);
        if (const auto checkError = Validation::gstinCheckError(gstin)) fail(*checkError + " for Party '" + name + "'");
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

    // "Invalid <label> for <name>" for text that is no amount, "Amount is too large: <label> for
    // <name>" beyond the ceiling.
    static std::int64_t wholeRupees(const std::vector<Json>& row, std::size_t position, const std::string& label,
                                    const std::string& name) {
        std::optional<std::string> text = cellAt(row, position);
        if (!text || !isRupees(*text)) fail("Invalid " + label + " for " + name);
        // The text must have passed isRupees before it is converted. The result is in paise
        // whatever the method's name says: "1500.50" gives 150050.
        const std::int64_t paise = CommonUtil::rupeesToPaise(*text);
        if (!AmountLimit::allowsPaise(paise)) {
            fail(std::string(AmountLimit::kAmountTooLarge) + ": " + label + " for " + name);
        }
        return paise;
    }
};

// The writes of one piece, applied together after every row has passed.
struct QueuedParty {
    Account account;
    Party party;
    // Empty when the opening balance is zero; such a party is stored with its account and no
    // voucher.
    std::optional<VoucherBuilder> voucher;
};

// Inserts nothing itself: it builds the records, appends them to the batch and returns the number
// the next voucher should take.
std::int64_t insertCustomerInTxn(std::vector<QueuedParty>& batch, const Party& party, const std::string& fyId,
                                 const std::string& prefix, std::int64_t nextNumber) {
    Account account = PartyLedger::newAccount(party, "Opening Balance");
    // The account is created first because the party is copied with that account's id.
    QueuedParty queued{account, party.copy(account.accountId), std::nullopt};

    const std::int64_t amount = party.openingBalance.value_or(0);
    if (amount > 0) {
        std::string equityAccountId = PartyLedger::cachedEquityAccount(party.companyId);
        // Without the equity account the voucher would have no account to book against, so the
        // whole piece fails here.
        if (equityAccountId.empty()) throw AppError("Equity Account Id Should not be Empty");
        queued.voucher = PartyLedger::openingVoucher(
            queued.party, amount, fyId, VoucherRange::formatNumber(prefix, nextNumber), equityAccountId,
            {std::string(PaymentMode(PaymentMode::cash).label()),
             "Opening balance for " + party.partyType + " " + party.partyName});
        // Moves on only when a voucher was made. With a start of 41 and balances 0, 500, 0 and
        // 200, the second row takes 41 and the fourth 42.
        ++nextNumber;
    }
    batch.push_back(std::move(queued));
    return nextNumber;
}

void applyBatch(Txn& txn, const std::vector<QueuedParty>& batch) {
    for (const QueuedParty& queued : batch) {
        // The account goes in before the party that carries its id, and the voucher that books the
        // party's balance comes last.
        txn.insert("account", queued.account.toJson());
        txn.insert("party", queued.party.toJson());
        if (queued.voucher) queued.voucher->write(txn);
    }
}

}  // namespace

void PartyBatchImport::run(const std::vector<std::vector<Json>>& rows, const Company& company,
                           const std::string& deviceId, const std::string& fyId, std::size_t firstRecordNumber) {
    const std::string& companyId = company.companyId;
    DbWrite::run(companyId, [&] {
        const auto numbersNeeded = std::count_if(rows.begin(), rows.end(), hasPositiveOpeningBalance);
        // Requested before the transaction opens, so no transaction stays open while waiting for
        // the server.
        VoucherRange range = MiscApi::instance().reserveVoucherNumbersOf(
            companyId, static_cast<int>(numbersNeeded), Clock::now(), TransactionType::openingBalance);
        std::int64_t nextNumber = range.start;

        try {
            AppDatabase::instance().database().inTransaction([&](Txn& txn) {
                AppLogger::i("addPartyInbatch", kPartyBatchImportCaller);
                RowReader reader(existingParties(txn, companyId), companyId, deviceId);
                std::vector<QueuedParty> batch;
                batch.reserve(rows.size());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    // The lambda is called at once, so the party can be initialised from inside a
                    // try that covers the reading alone.
                    Party party = [&] {
                        try {
                            return reader.read(rows[i], firstRecordNumber + i);
                        } catch (const AppError& error) {
                            // Two counts are in play: with a first record number of 501 and i = 2,
                            // the message may say row 503 while the error carries index 2 within
                            // the piece. Only an AppError is wrapped; other exceptions pass
                            // through as they are.
                            throw BatchRowError(error.what(), i);
                        }
                    }();
                    nextNumber = insertCustomerInTxn(batch, party, fyId, range.prefix, nextNumber);
                }
                applyBatch(txn, batch);
            });
        } catch (const std::exception& error) {
            AppLogger::e("ROLLBACK TRIGGERED", kPartyBatchImportCaller, error);
            // Rethrows the same exception object, so the caller still receives a BatchRowError
            // with its index.
            throw;
        }
    });
}

}  // namespace qv
