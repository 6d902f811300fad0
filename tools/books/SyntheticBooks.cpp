/*
 * Fills a database with a seeded company and simulates its trade, posting through the
 * application's own providers and repositories. An object either generates new books or attaches
 * to existing ones; both set the company, year, clock, parties and items that later postings read.
 * A round mixes purchases, orders, a sale, payments and notes, and voucher numbers are asked for
 * before a transaction opens. After an action the tallies of stock, dues and returnable goods are
 * updated in memory, and later actions draw their amounts from them.
 */
#include "books/SyntheticBooks.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/documents/DocumentLines.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "support/FixedClock.h"
#include "base/Uuid.h"
#include "books/BookDocuments.h"
#include "domain/GstinCheck.h"
#include "db/ledger/AccountCacheService.h"
#include "db/AppDatabase.h"
#include "db/posting/CreditDebitNoteProvider.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/DbWrite.h"
#include "support/FakeMiscApi.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/InvoiceProvider.h"
#include "db/documents/InvoiceRepo.h"
#include "db/posting/OrderProvider.h"
#include "db/documents/OrderRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/posting/PaymentProvider.h"
#include "db/reports/ReportRepo.h"
#include "db/seed/SignupResponse.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/UserRepo.h"
#include "domain/CreditDebitNote.h"
#include "domain/GstRate.h"
#include "domain/Invoice.h"
#include "domain/Order.h"
#include "domain/Party.h"
#include "domain/PaymentMode.h"
#include "domain/TransactionType.h"
#include "db/years/InvoiceReference.h"
#include "server/FinancialYearCalc.h"
#include "server/SeedRows.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace qv {

namespace {

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;
// The calendar year in which the first financial year starts; with two years asked for, the books
// run over the years starting in 2024 and 2025.
constexpr int kBooksYear = 2024;
// The leading 27 is the state code and has to agree with kHomeState.
constexpr const char* kCompanyGstin = "27AAACQ0001B1ZF";
// Notes are written against the latest 64 sales or purchases; remember drops the oldest beyond
// that, which bounds memory however long the run.
constexpr std::size_t kRecentDocs = 64;
// Between two actions the clock moves on by at most this, and at most a 32nd of a round's slot.
constexpr std::int64_t kLongestStep = 5 * kMinute;
constexpr std::int64_t kStepsPerSlot = 32;
// How long into a new year the old one stays open for its late entries.
constexpr std::int64_t kYearClosesAfter = 61 * kDay;

// The label is what the party row stores and what loadParties matches on when it reads a book
// back; the code starts the party's GSTIN and is its place of supply.
struct StateChoice {
    const char* label;
    const char* code;
    const char* pincode;
};
const StateChoice kHomeState = {"Maharashtra", "27", "400001"};
// loadParties looks in this list and kAbroad for a code and pincode, so a state added here for
// makeParties is also recognised when the book is read back.
const std::vector<StateChoice> kOtherStates = {
    {"Karnataka", "29", "560001"}, {"Gujarat", "24", "380001"}, {"Delhi", "07", "110001"}};
// A buyer abroad: supplies to it are exports (place of supply 96).
const StateChoice kAbroad = {"Other Countries", "96", "999999"};
const std::vector<std::string> kExpenseCategories = {"Rent",      "Salary",          "Electricity",
                                                     "Transport", "Office Expenses", "Miscellaneous"};
// The numbers every action may ask for; an attached book continues after the highest in use.
const std::vector<std::string> kPrefixes = {"INV", "BILL", "CN",    "DN",    "SO",     "PO", "RV", "PV",
                                            "EXP", "ADV-R", "ADV-P", "ADV-A", "ADV-RV", "SA", "OB"};

// Deterministic version-4 UUIDs from a seeded generator.
std::string uuidFrom(std::mt19937_64& rng) {
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    // Two draws for each id, in separate statements so that the high half is always drawn first
    // and one generator state gives one id.
    const std::uint64_t high = rng();
    const std::uint64_t low = rng();
    for (int i = 0; i < 32; ++i) {
        const std::uint64_t word = i < 16 ? high : low;
        // The top nibble comes first: i = 0 shifts by 60, i = 15 by 0, and i = 16 starts again at
        // 60 on the low word.
        int nibble = static_cast<int>((word >> ((15 - i % 16) * 4)) & 0xF);
        if (i == 12) nibble = 4;
        // The variant nibble keeps its two low bits and gets binary 10 in front, so 0xF becomes
        // 0xB and 0x1 becomes 0x9.
        if (i == 16) nibble = 8 | (nibble & 3);
        // A hyphen before nibbles 8, 12, 16 and 20 gives the 8-4-4-4-12 grouping and fills the 36
        // characters reserved.
        if (i == 8 || i == 12 || i == 16 || i == 20) text.push_back('-');
        text.push_back(kHex[nibble]);
    }
    return text;
}

// The log writes every posting step to the console; a run of thousands of actions would drown
// the summary in it, so the console is muted while the tool writes.
class MutedConsole {
public:
    // A stream without a buffer is in a bad state and drops what is written to it, so text sent to
    // std::cerr while this object lives is lost, a progress callback's included.
    MutedConsole() : saved_(std::cerr.rdbuf(nullptr)) {}
    ~MutedConsole() {
        // The old buffer has to be back before the state is cleared, as clear() on a stream
        // without a buffer sets the bad bit again.
        std::cerr.rdbuf(saved_);
        std::cerr.clear();
    }
    MutedConsole(const MutedConsole&) = delete;
    MutedConsole& operator=(const MutedConsole&) = delete;

private:
    std::streambuf* saved_;
};

// A party as the tool needs it for posting, with the ids the database gave it. Kept documents
// refer to it by its index in parties_.
struct BookParty {
    std::string partyId;
    std::string accountId;
    std::string name;
    std::string mobile;
    std::optional<std::string> gstin;
    std::string stateLabel;
    std::string stateCode;
    std::string pincode;
    bool supplier = false;
    bool interState = false;
    std::int64_t owed = 0;  // what the tool believes is open: receivable or payable
};

// onHand mirrors the stock in memory: an action that moves goods must change it too, since sale
// quantities, purchase returns and stock reductions are capped by it.
struct BookItem {
    Item item;
    std::int64_t onHand = 0;  // base units
};

// A posted invoice kept so that a later note can correct it. The lines, returnable and baseQty run
// in parallel: 3 boxes of 12 give returnable 36 and baseQty 12, and a return of 1 box leaves 24.
struct PostedDoc {
    std::string docId;
    std::string fyId;  // the document's year, which may be before the year of a note on it
    std::string number;
    std::size_t party = 0;
    std::vector<LineItem> lines;
    std::vector<std::int64_t> returnable;  // base units still returnable per line
    std::vector<std::int64_t> baseQty;     // base units per unit of each line
    DocumentTotals totals;
};

// An order waiting to be invoiced or cancelled. A purchase order is billed from these lines as
// they stand, while a sale order passes on only its items.
struct OpenOrder {
    Order order;
    std::size_t party = 0;
    std::vector<LineItem> lines;
};

// Quantities the tool enters are whole numbers. stoll stops at a decimal point, so a fraction
// would be cut off here and 2.5 read as 2.
std::int64_t quantityOf(const LineItem& line) { return std::stoll(line.quantity.toString()); }

// Invoices, notes and orders carry the same bill-to/ship-to and totals fields.
template <typename Doc>
void billTo(Doc& fields, const BookParty& party) {
    // The ship-to side repeats the bill-to side. The state fields take the label, while
    // placeOfSupply takes the numeric state code.
    fields.partyId = party.partyId;
    fields.partyName = party.name;
    fields.partyMobile = party.mobile;
    fields.partyGstin = party.gstin;
    fields.partyState = party.stateLabel;
    fields.partyPincode = party.pincode;
    fields.shipPartyPincode = party.pincode;
    fields.shipPartyId = party.partyId;
    fields.shipPartyName = party.name;
    fields.shipPartyMobile = party.mobile;
    fields.shipPartyState = party.stateLabel;
    fields.placeOfSupply = party.stateCode;
}

Database& database() { return AppDatabase::instance().database(); }

// The books' items carry cess, so the company has the cess switch on, as its owner would set it.
Json withCessApplicable(Json configs) {
    // Only the value of an existing row changes, and it is text, not a boolean; a list without
    // that key comes back as it was.
    for (Json& row : configs) {
        if (row.at("config_key") == "tax_cess_isApplicable") row["value"] = "true";
    }
    return configs;
}

}  // namespace

std::string BooksSummary::line() const {
    std::ostringstream out;
    out << "company " << companyId << ": " << customers << " customers, " << suppliers << " suppliers, " << items
        << " items; " << sales << " sales, " << purchases << " purchases, " << creditNotes << " credit notes, "
        << debitNotes << " debit notes, " << receipts << " receipts, " << payments << " payments, " << expenses
        << " expenses, " << orders << " orders (" << ordersInvoiced << " invoiced, " << ordersCancelled
        << " cancelled), " << stockAdjustments << " stock adjustments";
    return out.str();
}

// Holds the simulated business. Either generate or attach must run before the post methods, as
// these two fill companyId_, fyId_, customers_, suppliers_ and items_, and the random picks need
// lists that are not empty.
class SyntheticBooks::Impl {
public:
    // Ids have a generator of their own, so the number of ids a posting asks for does not shift
    // the random choices of the business. The hooks are process-wide: a second object alive at the
    // same time would replace this one's clock, ids and numbers.
    explicit Impl(std::uint64_t seed) : seed_(seed), rng_(seed), uuidRng_(seed * 0x9E3779B97F4A7C15ULL + 1) {
        Clock::install(&clock_);
        Uuid::install([this] { return uuidFrom(uuidRng_); });
        MiscApi::install(&numbers_);
        DeviceContext::setDeviceId("SYNTHETIC-BOOKS");
    }

    ~Impl() {
        // The hooks point into this object, so they are taken out here, before clock_, numbers_
        // and uuidRng_ are destroyed.
        MiscApi::install(nullptr);
        Uuid::install({});
        Clock::install(nullptr);
    }

    // Sets up the masters, then runs one round for each invoice asked for. Zero invoices still
    // give a company with the smallest set of parties and items, as the loop is never entered;
    // years below 1 count as 1.
    BooksSummary generate(int invoices, const std::function<void(int, int)>& progress, int years) {
        MutedConsole muted;
        // Generated books can always be made again, so the connection does not wait for the disk
        // after every action's commit (the setting ends with the connection).
        database().execute("PRAGMA synchronous = OFF");
        const auto year = FinancialYearCalc::forStartYear(kBooksYear);
        const auto lastYear = FinancialYearCalc::forStartYear(kBooksYear + std::max(years, 1) - 1);
        yearStart_ = year.startMs;
        // The masters are dated nine hours into the first day. The first round opens a full day
        // after the year's start at the earliest, so opening entries come before any sale.
        clock_.set(yearStart_ + 9 * 60 * kMinute);
        seedCompany();
        // The masters grow with the run, within limits: 1000 invoices give 10 + 5 = 15 customers,
        // 5 + 1 = 6 suppliers and, below, 20 + 2 = 22 items.
        makeParties(std::clamp(10 + invoices / 200, 10, 600), std::clamp(5 + invoices / 1000, 5, 120));
        makeExportCustomer();
        makeItems(std::clamp(20 + invoices / 500, 20, 200));

        // Each round of business opens somewhere in its own slot of the year and the clock only
        // moves on, so every series is dated in the order it is numbered and a note never comes
        // before its invoice. Steps are small enough for a round to fit its slot.
        const std::int64_t span = lastYear.endMs - yearStart_ - 2 * kDay;
        // With a span of 360 days and 100000 invoices a slot is 311040 ms and the step limit 9720
        // ms. With 1000 invoices a 32nd of the slot would be 16.2 minutes, so the five-minute
        // limit applies.
        const std::int64_t slot = span / std::max(invoices, 1);
        stepMax_ = std::clamp<std::int64_t>(slot / kStepsPerSlot, 1, kLongestStep);
        for (int i = 0; i < invoices; ++i) {
            // Multiplying before dividing keeps rounding from adding up over the rounds. A round
            // opens in the first half of its slot, which leaves room for at least 16 of the
            // longest steps in the other half.
            const std::int64_t opens = yearStart_ + kDay + span * i / invoices + chance(0, slot / 2);
            // Taking the later of the two keeps the clock from going back should a round run past
            // its slot.
            clock_.set(std::max(now(), opens));
            // Has to come before tick, because the round's postings are booked to fyId_.
            followTheYears();
            tick();
            // Reports about ten times in a run: after every 100 rounds of 1000, and after every
            // round when there are fewer than 20.
            if (progress && (i + 1) % std::max(invoices / 10, 1) == 0) progress(i + 1, invoices);
        }
        return summary_;
    }

    // The years as a company lives them: the next one opens on 1 March, ahead of its first bill;
    // postings go to the year holding their date; the old year is closed two months into the new
    // one, its late entries made. Nothing is dated inside a closed year, as the clock only moves on.
    void followTheYears() {
        const auto current = FinancialYearCalc::containing(now());
        for (const auto& open : FinancialYearCalc::openAt(now())) {
            // A row is added only when the company has none with that start date, so running this
            // before each round creates a year once.
            if (!database().queryOne("SELECT 1 AS found FROM financial_year WHERE company_id = ? AND start_date = ?",
                                     Json::array({companyId_, open.startMs}))) {
                database().insert("financial_year", SeedRows::financialYearRow(companyId_, open.startMs, open.endMs, now()));
            }
        }
        const auto holding = database().queryOne(
            "SELECT fy_id FROM financial_year WHERE company_id = ? AND start_date = ?",
            Json::array({companyId_, current.startMs}));
        // The id changes in the first round dated inside the new year, not when the year's row is
        // created; until then postings keep the old fyId_.
        if (holding && holding->at("fy_id").get<std::string>() != fyId_) {
            summary_.previousFyId = fyId_;
            fyId_ = holding->at("fy_id").get<std::string>();
            summary_.fyId = fyId_;
        }
        if (!summary_.previousFyId.empty() && now() >= current.startMs + kYearClosesAfter) {
            // The test on the status keeps closed_at at the first closing time, though this
            // statement runs again in each later round of that year.
            database().execute(
                "UPDATE financial_year SET status = 'CLOSED', closed_at = ?, updated_at = ? WHERE fy_id = ?"
                " AND status = 'OPEN'",
                Json::array({now(), now(), summary_.previousFyId}));
        }
    }

    // Takes over books already in the database, so no masters are created. Recent invoices and
    // open orders are not read back: notes and order conversions start only once this object has
    // posted documents of its own, and parties start with owed at 0.
    void attach() {
        // Where there are several companies, the first by row order is used.
        const auto company = database().queryOne("SELECT company_id FROM company ORDER BY rowid LIMIT 1");
        if (!company) throw AppError("The database holds no books");
        companyId_ = company->at("company_id").get<std::string>();
        fyId_ = yearToContinue();
        const auto year = database().queryOne("SELECT start_date, end_date FROM financial_year WHERE fy_id = ?",
                                              Json::array({fyId_}));
        yearStart_ = year->at("start_date").get<std::int64_t>();
        // One day before the year ends. generate finishes its rounds before that point of its last
        // year, so postings made here are dated after the generated ones.
        clock_.set(year->at("end_date").get<std::int64_t>() - kDay);
        AccountCacheService::instance().load(companyId_);
        // A fresh stream, so new ids never repeat the ids the generating run made.
        uuidRng_.seed(seed_ ^ 0xA77AC4EDULL);
        // Has to precede the first posting, so that new numbers follow the highest ones already in
        // the books.
        continueNumbering();
        loadParties();
        loadItems();
        summary_.companyId = companyId_;
        summary_.fyId = fyId_;
    }

    // The open year the books were last written in: the newest holding a sale. The year after it,
    // opened on 1 March ahead of its first bill, is empty, and the clock may stand in it.
    std::string yearToContinue() {
        const auto written = database().queryOne(
            "SELECT f.fy_id FROM financial_year f WHERE f.company_id = ?1 AND f.status = 'OPEN' AND f.is_deleted = 0"
            " AND EXISTS (SELECT 1 FROM invoice i WHERE i.company_id = ?1 AND i.fy_id = f.fy_id AND i.doc_type = 'SALE'"
            " AND i.is_deleted = 0) ORDER BY f.start_date DESC LIMIT 1",
            Json::array({companyId_}));
        // Books without a sale in an open year fall back on the year the report code gives as
        // open.
        return written ? written->at("fy_id").get<std::string>() : ReportRepo::getOpenFinancialYear(companyId_);
    }

    // Needs generate or attach first. Three minutes pass ahead of the sale, and saleInvoice then
    // moves the clock on by a random step, so two calls never share a time.
    void postSaleInvoice() {
        MutedConsole muted;
        clock_.advance(3 * kMinute);
        saleInvoice(std::nullopt);
    }

    // Runs one full round of business. followTheYears is not called here, so the postings stay in
    // fyId_ wherever the clock stands.
    void postMix() {
        MutedConsole muted;
        clock_.advance(3 * kMinute);
        tick();
    }

    // After attach the counts cover what this object has posted; the numbers of parties and items
    // found in the books are not filled in.
    const BooksSummary& summary() const { return summary_; }

private:
    std::uint64_t seed_;
    // The business choices all draw from this one stream, so adding, dropping or reordering a draw
    // changes what follows for a given seed.
    std::mt19937_64 rng_;
    std::mt19937_64 uuidRng_;
    FixedClock clock_;
    FakeMiscApi numbers_;
    InvoiceProvider invoiceProvider_;
    CreditDebitNoteProvider noteProvider_;
    PaymentProvider paymentProvider_;
    OrderProvider orderProvider_;

    std::string companyId_;
    std::string fyId_;
    std::int64_t yearStart_ = 0;
    // generate sets this from the run's slot; attached books keep the full five minutes.
    std::int64_t stepMax_ = kLongestStep;
    std::size_t cashParty_ = 0;
    // Indexes into this vector are stored in customers_, suppliers_, cashParty_ and the kept
    // documents, so entries must not be removed or reordered. It grows only while the masters are
    // set up, which keeps references to its elements valid during business.
    std::vector<BookParty> parties_;
    std::vector<std::size_t> customers_;
    std::vector<std::size_t> suppliers_;
    std::vector<BookItem> items_;
    std::deque<PostedDoc> recentSales_;
    std::deque<PostedDoc> recentPurchases_;
    // First in, first out. About 4 rounds in 100 add an order and one round in four takes one when
    // there is any, so the queue stays short.
    std::deque<OpenOrder> openOrders_;
    BooksSummary summary_;

    // ---- random choices ----

    std::int64_t chance(std::int64_t low, std::int64_t high) {
        // Both ends are included, and low must not be above high. The standard library decides how
        // a distribution maps its draws, so one seed gives the same books only with the same
        // library.
        return std::uniform_int_distribution<std::int64_t>(low, high)(rng_);
    }
    bool odds(double probability) { return std::uniform_real_distribution<double>(0, 1)(rng_) < probability; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        // The list must not be empty, or the upper end of the draw would be -1, below the lower
        // end. The result refers into the list, so it has to be copied before a temporary list
        // goes away, as makeItems does.
        return from[static_cast<std::size_t>(chance(0, static_cast<std::int64_t>(from.size()) - 1))];
    }
    PaymentMode pickMode() {
        // Ten equal outcomes: 0 to 3 cash, 4 and 5 bank, 6 to 8 UPI, 9 cheque, which makes 40, 20,
        // 30 and 10 percent.
        const std::int64_t roll = chance(0, 9);
        if (roll < 4) return PaymentMode::cash;
        if (roll < 6) return PaymentMode::bank;
        if (roll < 9) return PaymentMode::upi;
        return PaymentMode::cheque;
    }
    std::int64_t now() const { return clock_.nowMs(); }
    // At least one millisecond, so that two actions in a row never carry the same time.
    void step() { clock_.advance(chance(1, stepMax_)); }

    std::string number(const std::string& prefix, const std::string& type) {
        return MiscApi::instance().generateDocument(companyId_, now(), prefix, type, {});
    }

    // The voucher numbers an invoice posts with, asked before its action's transaction opens.
    VoucherNumbers invoiceNumbers(const std::string& docType, const Invoice& invoice, std::int64_t advanceApplied) {
        // advanceApplied is the balance the party has available, or 0 when none of it is used.
        // adjustAdvanceOnInvoice later gets the same balance, so the numbers reserved here match
        // what is posted.
        VoucherNumbers numbers(companyId_);
        InvoiceProvider::reserveNumbers(numbers, docType, invoice);
        OrderProvider::reserveAdjustmentNumber(numbers, advanceApplied, docType, invoice);
        return numbers;
    }

    // One action: its own transaction, its company marked for sync when it succeeds.
    template <class Work>
    void inAction(Work&& work) {
        // Callers change owed, onHand and the summary only after this returns, so the tallies in
        // memory follow what has been stored.
        DbWrite::run(companyId_, [&] { database().inTransaction(std::forward<Work>(work)); });
    }

    // ---- the company and its masters ----

    void seedCompany() {
        // Any company at all blocks the run, which also stops a second generate on the same
        // database.
        if (database().queryOne("SELECT 1 AS found FROM company LIMIT 1")) {
            throw AppError("The database already holds a company; give a new file");
        }
        const std::string tenantId = Uuid::v4();
        const Json details = {{"company_name", "Synthetic Traders"}, {"gstin", kCompanyGstin},
                              {"company_state", kHomeState.label},     {"pincode", "400001"},
                              {"mobile", "9000000001"},             {"email", "books@example.com"}};
        const CompanySeed seed = SeedRows::buildCompany(tenantId, details, now(), now());
        // The seed rows are shaped as a sign-up reply and stored through the repository call that
        // takes one, so accounts, configs, categories, year and cash party arrive together.
        Json reply = {{"tenant", SeedRows::tenantRow(tenantId, "Synthetic Traders", now())},
                      {"user", {{"user_id", Uuid::v4()}, {"tenant_id", tenantId}}},
                      {"companies", Json::array({seed.company})},
                      {"accounts", seed.accounts},
                      {"configs", withCessApplicable(seed.configs)},
                      {"categories", seed.categories},
                      {"finanacialYears", seed.financialYears},
                      {"cashParty", seed.cashParty}};
        UserRepo::setupOrganization(SignupResponse::fromJson(reply));
        companyId_ = seed.company.at("company_id").get<std::string>();
        // Documents go to the first seeded year until followTheYears finds the clock in another.
        fyId_ = seed.financialYears.at(0).at("fy_id").get<std::string>();
        AccountCacheService::instance().load(companyId_);
        summary_.companyId = companyId_;
        summary_.fyId = fyId_;

        // The cash party is kept in parties_ but not in customers_, so an ordinary pick never
        // draws it. saleInvoice reaches it by its index for cash sales, which are paid in full.
        BookParty cash;
        cash.partyId = seed.cashParty.at("party_id").get<std::string>();
        cash.accountId = seed.cashParty.at("account_id").get<std::string>();
        cash.name = seed.cashParty.at("party_name").get<std::string>();
        cash.mobile = seed.cashParty.at("party_mobile").get<std::string>();
        cash.stateLabel = kHomeState.label;
        cash.stateCode = kHomeState.code;
        cash.pincode = kHomeState.pincode;
        cashParty_ = addParty(cash);
    }

    std::size_t addParty(BookParty party) {
        parties_.push_back(std::move(party));
        return parties_.size() - 1;
    }

    void makeParties(int customerCount, int supplierCount) {
        // Customers come first, then suppliers, each numbered from 1: with 15 customers, i = 14 is
        // customer 15 and i = 15 is supplier 1.
        for (int i = 0; i < customerCount + supplierCount; ++i) {
            const bool supplier = i >= customerCount;
            const int index = supplier ? i - customerCount + 1 : i + 1;
            BookParty made;
            made.supplier = supplier;
            made.interState = odds(0.3);
            // The state follows from interState, so that the tax side and the party's state code
            // agree.
            const StateChoice state = made.interState ? pick(kOtherStates) : kHomeState;
            made.stateLabel = state.label;
            made.stateCode = state.code;
            made.pincode = state.pincode;
            char name[64];
            std::snprintf(name, sizeof name, supplier ? "Supplier %04d Industries" : "Customer %04d Traders", index);
            made.name = name;
            char mobile[16];
            // Ten digits, with the first telling the two kinds apart: customer 7 gets 9000000007
            // and supplier 7 gets 8000000007.
            std::snprintf(mobile, sizeof mobile, "%d%09d", supplier ? 8 : 9, index);
            made.mobile = mobile;
            // Suppliers always have a GSTIN; about four customers in ten have none.
            if (supplier || odds(0.6)) {
                char body[16];
                // Fourteen characters, leaving the check character to complete: customer 1 in the
                // home state gives 27AABCB0001A1Z, where the B before the digits is 'A' + 1.
                std::snprintf(body, sizeof body, "%sAAB%c%c%04dA1Z", state.code, supplier ? 'S' : 'C',
                              static_cast<char>('A' + index % 26), index % 10000);
                made.gstin = GstinCheck::complete(body);
            }
            // About three parties in ten bring an opening balance of Rs 1,000 to 50,000, drawn in
            // rupees and stored in paise.
            storeParty(made, odds(0.3) ? chance(1000, 50000) * 100 : 0);
        }
        summary_.customers = static_cast<int>(customers_.size());
        summary_.suppliers = static_cast<int>(suppliers_.size());
    }

    // The buyer abroad is one more customer and is drawn like the others. It has no GSTIN and
    // counts as inter-state, so the customer total is taken again afterwards.
    void makeExportCustomer() {
        BookParty made;
        made.interState = true;
        made.stateLabel = kAbroad.label;
        made.stateCode = kAbroad.code;
        made.pincode = kAbroad.pincode;
        made.name = "Overseas Buyer Ltd";
        made.mobile = "9800000000";
        storeParty(made, 0);
        summary_.customers = static_cast<int>(customers_.size());
    }

    // Inserts the party and takes back the ids the repository gave it, without which no document
    // could be posted to it. Suppliers go through the same call and differ by partyType.
    void storeParty(BookParty made, std::int64_t openingBalance) {
        Party fields;
        fields.companyId = companyId_;
        fields.partyName = made.name;
        fields.partyType = made.supplier ? "Supplier" : "Customer";
        fields.mobile = made.mobile;
        fields.gstin = made.gstin;
        fields.billingAdd = made.name + " Road";
        fields.billingState = made.stateLabel;
        fields.billingPincode = made.pincode;
        fields.shippingPincode = made.pincode;
        fields.shippingState = made.stateLabel;
        fields.openingBalance = openingBalance;
        // A number is asked for only when there is a balance to book, so parties without one leave
        // no gap in the OB series.
        const std::string voucherNo = openingBalance > 0 ? number("OB", "OPENING_BALANCE") : "";
        const Party stored = PartyRepo::insertCustomer(Party::create(fields), fyId_, voucherNo);
        made.partyId = stored.partyId;
        made.accountId = stored.accountId.value_or("");
        made.owed = openingBalance;
        // Read before the move below, after which made no longer holds the party.
        const bool supplier = made.supplier;
        const std::size_t index = addParty(std::move(made));
        (supplier ? suppliers_ : customers_).push_back(index);
    }

    void makeItems(int count) {
        // The 18 percent rate is listed twice, so it is drawn for 2 items in 9 and each other rate
        // for 1 in 9.
        const std::vector<GstRate> rates = {GstRate::gst5,  GstRate::gst12, GstRate::gst18,    GstRate::gst18,
                                            GstRate::gst28, GstRate::gst3,  GstRate::gst025, GstRate::nilRated,
                                            GstRate::exempt};
        for (int i = 1; i <= count; ++i) {
            const GstRate rate = pick(rates);
            Item fields;
            fields.companyId = companyId_;
            char name[32];
            std::snprintf(name, sizeof name, "Item %04d", i);
            fields.itemName = name;
            fields.itemType = "Product";
            std::snprintf(name, sizeof name, "SKU-%04d", i);
            fields.itemCode = name;
            // Eight digits for any i, since 1000 + i % 9000 stays between 1000 and 9999.
            fields.itemHSN = "8471" + std::to_string(1000 + i % 9000);
            fields.baseUnit = std::string("Piece");
            fields.packUnit = std::string("Box");
            // A size of 1 makes a box the same as a piece, and purchaseLines then enters pieces
            // only.
            fields.packSize = pick(std::vector<std::int64_t>{1, 6, 12, 24});
            fields.category = std::string("General");
            fields.purchasePrice = chance(5, 2500) * 100;
            // Purchase prices are whole rupees, so the markup of 10 to 60 percent comes out exact:
            // 500 paise at 137 percent is 685.
            fields.salePrice = fields.purchasePrice * chance(110, 160) / 100;
            fields.gstCategory = std::string(rate.code());
            // The row then reads a typed discount as a percentage.
            fields.discountType = std::string("PERCENT");
            fields.gstRate = rate.rate();
            // About half of the 28 percent items and a fifth of the 18 percent ones carry cess.
            // The rate is tested first, so items at other rates use up no draw here.
            if (rate == GstRate::gst28 && odds(0.5)) fields.cessRate = 1200;
            if (rate == GstRate::gst18 && odds(0.2)) fields.cessRate = 100;
            const std::int64_t opening = chance(20, 200);
            fields.openingStock = Decimal::fromInt(opening);
            const Item item = Item::create(fields);
            StockBooking::insertProduct(item, fyId_, number("OB", "OPENING_BALANCE"));
            // The same opening quantity goes into the books and into onHand, so that the two start
            // out equal.
            items_.push_back({item, opening});
        }
        summary_.items = count;
    }

    // ---- one day's business around one sale ----

    void tick() {
        // The purchase comes before the sale, so goods bought in a round can be sold in it. The
        // empty list leaves the choice of goods to purchaseLines.
        if (odds(0.22)) purchaseInvoice(std::nullopt, {});
        if (odds(0.03)) saleOrder();
        if (odds(0.01)) purchaseOrder();
        // The tests run left to right: there is no draw without an open order, and resolveOrder is
        // called only on a hit. It returns true just for an invoiced sale order, so a cancelled
        // order or a billed purchase order still leaves the round its ordinary sale.
        const bool soldFromOrder = !openOrders_.empty() && odds(0.25) && resolveOrder();
        if (!soldFromOrder) saleInvoice(std::nullopt);
        if (odds(0.30)) receipt();
        if (odds(0.15)) paymentOut();
        if (odds(0.10)) expense();
        if (odds(0.05)) creditNote();
        if (odds(0.03)) debitNote();
        if (odds(0.02)) stockAdjustment();
    }

    std::vector<std::size_t> pickItems(std::int64_t count) {
        std::vector<std::size_t> chosen;
        // Repeats are skipped and the tries limited to three for each item wanted, so a short item
        // list can give fewer than count but never an endless loop. The first try always adds an
        // item, so a count of 1 or more never gives an empty list.
        for (std::int64_t tries = 0; tries < count * 3 && static_cast<std::int64_t>(chosen.size()) < count; ++tries) {
            const auto index = static_cast<std::size_t>(chance(0, static_cast<std::int64_t>(items_.size()) - 1));
            if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
        }
        return chosen;
    }

    // The item picked into the row at its sale price; a fifth of the entries get a discount typed.
    void enterSale(std::vector<LineItem>& lines, std::size_t itemIndex, std::int64_t quantity, bool interState) {
        const Item& item = items_[itemIndex].item;
        // 500 stands for 5 percent, as makeItems sets the items' discounts to percentages, which
        // are held in hundredths.
        BookDocuments::enter(lines, item, quantity, item.baseUnit.value_or("Piece"), item.salePrice,
                             odds(0.2) ? 500 : 0, interState, companyId_);
    }

    // Lines the stock can serve; restocks with a purchase when it cannot serve any.
    std::vector<LineItem> saleLines(const BookParty& party, std::vector<std::size_t> wanted) {
        std::vector<LineItem> lines;
        for (int attempt = 0; attempt < 2 && lines.empty(); ++attempt) {
            for (std::size_t index : wanted) {
                // Capped by the shelf: a draw of 6 with 4 on hand sells 4, and an item with none
                // on hand is left out.
                const std::int64_t quantity = std::min(chance(1, 8), items_[index].onHand);
                if (quantity > 0) enterSale(lines, index, quantity, party.interState);
            }
            // The purchase is a whole action of its own, posted before the sale asks for its
            // number. It brings in some of each wanted item, so the second attempt has stock to
            // sell.
            if (lines.empty()) purchaseInvoice(std::nullopt, wanted);
        }
        return lines;
    }

    std::size_t itemIndexOf(const LineItem& line) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].item.itemId == line.itemId) return i;
        }
        throw AppError("Unknown item " + line.itemId);
    }

    std::int64_t baseQuantity(const LineItem& line) const {
        const Item& item = items_[itemIndexOf(line)].item;
        // Any unit other than the base unit is taken as the pack: 3 boxes of 12 are 36, while 5
        // pieces are 5.
        return quantityOf(line) * (line.unit == item.baseUnit.value_or("Piece") ? 1 : item.packSize);
    }

    // Builds the header from the clock, the current year and the totals. Payment and order
    // reference are left for the caller, who has to set them before reserving numbers and posting.
    Invoice invoiceFor(const BookParty& party, const std::string& docType, const std::string& docNumber,
                       const DocumentTotals& totals) const {
        Invoice fields;
        fields.docId = Uuid::v4();
        fields.companyId = companyId_;
        fields.fyId = fyId_;
        billTo(fields, party);
        fields.docNumber = docNumber;
        fields.docType = docType;
        fields.docDate = now();
        fields.dueDate = now() + 30 * kDay;
        BookDocuments::storeTotals(fields, totals);
        fields.status = "POSTED";
        return Invoice::create(fields);
    }

    // What is paid with the invoice: the whole, a part or nothing, never more than is left after
    // the advance the posting applies.
    std::int64_t paidWithInvoice(bool cash, std::int64_t payable, std::int64_t applied) {
        const std::int64_t open = payable - applied;
        // An advance can cover the whole invoice, and then nothing is paid along with it.
        if (open <= 0) return 0;
        if (cash) return open;
        // 35 in 100 pay everything and 15 in 100 a share of 30 to 70 percent; the other half pay
        // nothing yet.
        const std::int64_t roll = chance(0, 99);
        if (roll < 35) return open;
        // Dividing and multiplying by 100 cuts the amount to whole rupees: 123456 paise at 50
        // percent is 61728, paid as 61700.
        if (roll < 50) return std::max<std::int64_t>(100, open * chance(30, 70) / 100 / 100 * 100);
        return 0;
    }

    // Posts a sale (or, from an order, its conversion) the way "Mark as Posted" does: the number
    // first, then one transaction with the invoice, its lines, the posting, the advance applied
    // and the order's new status.
    void saleInvoice(const std::optional<OpenOrder>& fromOrder) {
        // One direct sale in twenty is a cash sale; a sale from an order stays with the order's
        // customer.
        const bool cash = !fromOrder && odds(0.05);
        const std::size_t partyIndex = fromOrder ? fromOrder->party : cash ? cashParty_ : pick(customers_);
        const BookParty& party = parties_[partyIndex];
        std::vector<std::size_t> wanted;
        if (fromOrder) {
            // An order gives the sale its customer and items, while saleLines draws the quantities
            // anew from what is in stock.
            for (const LineItem& line : fromOrder->lines) wanted.push_back(itemIndexOf(line));
        } else {
            wanted = pickItems(chance(1, 4));
        }
        const std::vector<LineItem> lines = saleLines(party, wanted);
        // Returning before a number is asked for means that a sale without lines leaves no gap in
        // the INV series.
        if (lines.empty()) return;
        const DocumentTotals totals = BookDocuments::totals(lines, party.interState);
        const std::int64_t available = TransactionRepo::getCustomerAdvanceBalance(companyId_, fyId_, party.accountId);
        // At most the payable amount is applied: with 80000 available against 50000 payable it is
        // 50000, and nothing is left to pay.
        const std::int64_t applied = available > 0 ? std::min(available, totals.payableAmountPaise) : 0;
        const std::string docNumber = number("INV", "SALE");
        Invoice invoice = invoiceFor(party, "SALE", docNumber, totals);
        invoice.paymentPaise = paidWithInvoice(cash, totals.payableAmountPaise, applied);
        if (invoice.paymentPaise > 0) invoice.paymentMode = std::string(cash ? "Cash" : pickMode().label());
        if (fromOrder) invoice.referenceNo = fromOrder->order.orderNum;

        VoucherNumbers numbers = invoiceNumbers("SALE", invoice, applied > 0 ? available : 0);
        // A failure in here undoes the invoice, its posting and the order's status together, so an
        // order is never left marked as invoiced without its invoice.
        inAction([&](Txn& txn) {
            InvoiceRepo::addInvoice(txn, invoice);
            DocumentLines::insertLineItems(txn, invoice.docId, "SALE", lines);
            invoiceProvider_.performInvoiceEvent(companyId_, docNumber, "SALE", fyId_, invoice, lines, party.accountId,
                                                 numbers, txn);
            if (applied > 0) {
                orderProvider_.adjustAdvanceOnInvoice(available, companyId_, docNumber, "SALE", fyId_, invoice,
                                                      party.accountId, numbers, txn);
            }
            if (fromOrder) OrderRepo::updateOrderStatus(txn, fromOrder->order.orderEntryId, "INVOICED", companyId_);
        });
        ++summary_.sales;
        parties_[partyIndex].owed += totals.payableAmountPaise - invoice.paymentPaise - applied;
        // The -1 takes the sold goods off onHand; the invoice is kept so that credit notes can
        // refer to it.
        remember(recentSales_, invoice, partyIndex, lines, totals, -1);
        step();
    }

    void remember(std::deque<PostedDoc>& recent, const Invoice& invoice, std::size_t party,
                  const std::vector<LineItem>& lines, const DocumentTotals& totals, int stockSign) {
        // invoiceFor always sets the number, so the optional can be read directly. The year kept
        // is the invoice's own, which noteFor needs once the books have moved to the next one.
        PostedDoc doc{invoice.docId, invoice.fyId, *invoice.docNumber, party, lines, {}, {}, totals};
        for (const LineItem& line : lines) {
            const std::int64_t base = baseQuantity(line);
            doc.returnable.push_back(base);
            // The division is exact, because base was formed as the quantity times this factor: 2
            // boxes of 12 give 24 / 2 = 12. A line of quantity 0 must not get here.
            doc.baseQty.push_back(base / quantityOf(line));
            items_[itemIndexOf(line)].onHand += stockSign * base;
        }
        recent.push_back(std::move(doc));
        if (recent.size() > kRecentDocs) recent.pop_front();
    }

    std::vector<LineItem> purchaseLines(const BookParty& party, std::vector<std::size_t> wanted) {
        // A caller with a list wants those goods restocked and gets exactly them; an empty list
        // means an ordinary purchase.
        if (wanted.empty()) {
            wanted = pickItems(chance(1, 5));
            // Keep the shelves stocked: the emptiest item comes along.
            const auto lowest = std::min_element(items_.begin(), items_.end(), [](const BookItem& a, const BookItem& b) {
                return a.onHand < b.onHand;
            });
            const auto index = static_cast<std::size_t>(lowest - items_.begin());
            // The emptiest item is added only if it was not drawn already, so that it is not
            // entered twice.
            if (std::find(wanted.begin(), wanted.end(), index) == wanted.end()) wanted.push_back(index);
        }
        std::vector<LineItem> lines;
        for (std::size_t index : wanted) {
            const Item& item = items_[index].item;
            // A quarter of the entries for items sold in packs are bought by the box, at packSize
            // times the piece price: 500 paise and 12 to a box make 6000 paise a box.
            if (item.packSize > 1 && odds(0.25)) {
                BookDocuments::enter(lines, item, chance(1, 5), item.packUnit.value_or("Box"),
                                     item.purchasePrice * item.packSize, 0, party.interState, companyId_);
            } else {
                BookDocuments::enter(lines, item, chance(20, 80), item.baseUnit.value_or("Piece"), item.purchasePrice,
                                     0, party.interState, companyId_);
            }
        }
        return lines;
    }

    // Also called from saleLines while a sale is being prepared, where it runs as a complete
    // action with its own number, transaction and clock step. From an order it bills the order's
    // lines unchanged.
    void purchaseInvoice(const std::optional<OpenOrder>& fromOrder, const std::vector<std::size_t>& wanted) {
        const std::size_t partyIndex = fromOrder ? fromOrder->party : pick(suppliers_);
        const BookParty& party = parties_[partyIndex];
        const std::vector<LineItem> lines = fromOrder ? fromOrder->lines : purchaseLines(party, wanted);
        const DocumentTotals totals = BookDocuments::totals(lines, party.interState);
        const std::int64_t available = TransactionRepo::getSupplierAdvanceBalance(companyId_, fyId_, party.accountId);
        const std::int64_t applied = available > 0 ? std::min(available, totals.payableAmountPaise) : 0;
        const std::string docNumber = number("BILL", "PURCHASE");
        Invoice invoice = invoiceFor(party, "PURCHASE", docNumber, totals);
        // No purchase is made through the cash party, so payment always follows the random split.
        invoice.paymentPaise = paidWithInvoice(false, totals.payableAmountPaise, applied);
        if (invoice.paymentPaise > 0) invoice.paymentMode = std::string(pickMode().label());
        if (fromOrder) invoice.referenceNo = fromOrder->order.orderNum;

        VoucherNumbers numbers = invoiceNumbers("PURCHASE", invoice, applied > 0 ? available : 0);
        inAction([&](Txn& txn) {
            InvoiceRepo::addInvoice(txn, invoice);
            DocumentLines::insertLineItems(txn, invoice.docId, "PURCHASE", lines);
            invoiceProvider_.performInvoiceEvent(companyId_, docNumber, "PURCHASE", fyId_, invoice, lines,
                                                 party.accountId, numbers, txn);
            if (applied > 0) {
                orderProvider_.adjustAdvanceOnInvoice(available, companyId_, docNumber, "PURCHASE", fyId_, invoice,
                                                      party.accountId, numbers, txn);
            }
            // Purchase orders end as BILLED, where sale orders end as INVOICED.
            if (fromOrder) OrderRepo::updateOrderStatus(txn, fromOrder->order.orderEntryId, "BILLED", companyId_);
        });
        ++summary_.purchases;
        parties_[partyIndex].owed += totals.payableAmountPaise - invoice.paymentPaise - applied;
        // The +1 puts the goods on the shelf; the bill is kept so that debit notes can refer to
        // it.
        remember(recentPurchases_, invoice, partyIndex, lines, totals, +1);
        step();
    }

    // ---- orders ----

    Order orderFor(const BookParty& party, const std::string& orderType, const std::string& orderNum,
                   const DocumentTotals& totals) {
        Order fields;
        fields.orderEntryId = Uuid::v4();
        fields.companyId = companyId_;
        fields.fyId = fyId_;
        billTo(fields, party);
        fields.orderNum = orderNum;
        fields.orderType = orderType;
        fields.orderDate = now();
        fields.dueDate = now() + 7 * kDay;
        BookDocuments::storeTotals(fields, totals);
        // Ten to fifty percent in whole rupees and at least one rupee, so every order has an
        // advance to post: 98700 paise at 25 percent is 24675, taken as 24600.
        fields.advancePaise = std::max<std::int64_t>(100, totals.payableAmountPaise * chance(10, 50) / 100 / 100 * 100);
        fields.paymentMode = std::string(pickMode().label());
        fields.status = "CONFIRMED";
        return Order::create(fields);
    }

    // Books the order with its advance in one action and queues it for resolveOrder. No goods
    // move, so onHand stays as it is until the order is invoiced.
    void placeOrder(std::size_t partyIndex, const std::string& orderType, const std::string& prefix,
                    std::vector<LineItem> lines) {
        const BookParty& party = parties_[partyIndex];
        const DocumentTotals totals = BookDocuments::totals(lines, party.interState);
        const Order order = orderFor(party, orderType, number(prefix, orderType), totals);
        VoucherNumbers numbers(companyId_);
        OrderProvider::reserveAdvanceNumber(numbers, order);
        inAction([&](Txn& txn) {
            OrderRepo::addOrder(txn, order);
            DocumentLines::insertLineItems(txn, order.orderEntryId, orderType, lines);
            orderProvider_.handleOrderAdvance(party.accountId, companyId_, fyId_, order, numbers, txn);
        });
        ++summary_.orders;
        // The advance counts against what the party owes; cancelling the order in resolveOrder
        // adds it back.
        parties_[partyIndex].owed -= order.advancePaise;
        // The lines are moved only here, after their last use in the transaction above.
        openOrders_.push_back({order, partyIndex, std::move(lines)});
        step();
    }

    void saleOrder() {
        const std::size_t partyIndex = pick(customers_);
        std::vector<LineItem> lines;
        for (std::size_t index : pickItems(chance(1, 3))) {
            // Stock is not looked at, so an order can ask for more than is on the shelf; that is
            // settled when it is invoiced.
            enterSale(lines, index, chance(1, 6), parties_[partyIndex].interState);
        }
        placeOrder(partyIndex, "SALE_ORDER", "SO", std::move(lines));
    }

    void purchaseOrder() {
        const std::size_t partyIndex = pick(suppliers_);
        placeOrder(partyIndex, "PURCHASE_ORDER", "PO", purchaseLines(parties_[partyIndex], {}));
    }

    // Invoices the oldest open order, or cancels it and refunds its advance. True when a sale
    // order was invoiced.
    bool resolveOrder() {
        // Copied, since pop_front destroys the element and the order is still needed to the end.
        const OpenOrder open = openOrders_.front();
        openOrders_.pop_front();
        const bool sale = open.order.orderType == "SALE_ORDER";
        if (odds(0.8)) {
            // Sale and purchase orders are counted alike.
            ++summary_.ordersInvoiced;
            if (sale) {
                saleInvoice(open);
            } else {
                purchaseInvoice(open, {});
            }
            return sale;
        }
        const std::string& accountId = parties_[open.party].accountId;
        VoucherNumbers numbers(companyId_);
        OrderProvider::reserveReversalNumber(numbers, open.order);
        inAction([&](Txn& txn) {
            orderProvider_.reverseOrderAdvance(accountId, companyId_, fyId_, open.order, numbers, txn);
            OrderRepo::updateOrderStatus(txn, open.order.orderEntryId, "CANCELLED", companyId_);
        });
        ++summary_.ordersCancelled;
        parties_[open.party].owed += open.order.advancePaise;
        step();
        return false;
    }

    // ---- money ----

    // Settles what the party is believed to owe, in part, in full or with something over that
    // stays as an advance.
    std::int64_t settlementAmount(std::int64_t owed) {
        // With a rupee or less open, or owed below zero from money paid ahead, the amount is a
        // fresh Rs 500 to 20,000, which goes beyond what is due.
        if (owed <= 100) return chance(500, 20000) * 100;
        const std::int64_t roll = chance(0, 99);
        // 40 in 100 settle in full, to the rupee: 123456 paise owed are met with 123400, and 56
        // paise stay open.
        if (roll < 40) return owed / 100 * 100;
        // The next 30 in 100 pay 20 to 80 percent, and at least one rupee.
        if (roll < 70) return std::max<std::int64_t>(100, owed * chance(20, 80) / 100 / 100 * 100);
        // The remaining 30 in 100 pay Rs 500 to 5,000 too much: 123456 with Rs 1,000 added is paid
        // as 223400 and takes owed to -99944.
        return (owed + chance(500, 5000) * 100) / 100 * 100;
    }

    // Settlements and expenses both go through here. As with invoices, the numbers are reserved
    // before the transaction opens.
    void pay(const PaymentProvider::Request& request) {
        VoucherNumbers numbers(companyId_);
        PaymentProvider::reserveNumbers(request, numbers);
        inAction([&](Txn& txn) { paymentProvider_.performPaymentEvent(request, numbers, txn); });
    }

    // Shared by receipts from customers and payments to suppliers. A positive owed means an open
    // amount on either side, so the payment is subtracted in both cases.
    void settle(const std::vector<std::size_t>& among, TransactionType type) {
        const std::size_t partyIndex = pick(among);
        const std::int64_t amount = settlementAmount(parties_[partyIndex].owed);
        const std::string description = odds(0.5) ? "" : "Settlement " + std::to_string(summary_.sales);
        pay({.amountPaise = amount,
             .companyId = companyId_,
             .description = description,
             .fyId = fyId_,
             .partyAccountId = parties_[partyIndex].accountId,
             .mode = pickMode(),
             .categoryName = "",
             .date = now(),
             .type = type});
        parties_[partyIndex].owed -= amount;
        step();
    }

    void receipt() {
        settle(customers_, TransactionType::paymentReceived);
        ++summary_.receipts;
    }

    void paymentOut() {
        settle(suppliers_, TransactionType::paymentOut);
        ++summary_.payments;
    }

    // The one kind of payment without a party: partyAccountId stays empty, the category names the
    // expense, and no owed figure changes.
    void expense() {
        const std::string category = pick(kExpenseCategories);
        const std::int64_t amount = chance(200, 20000) * 100;
        const PaymentMode mode = odds(0.5) ? PaymentMode::cash : PaymentMode::bank;
        pay({.amountPaise = amount,
             .companyId = companyId_,
             .description = category + " for the month",
             .fyId = fyId_,
             .partyAccountId = std::nullopt,
             .mode = mode,
             .categoryName = category,
             .date = now(),
             .type = TransactionType::expenses});
        ++summary_.expenses;
        step();
    }

    // ---- notes ----

    CreditDebitNote noteFor(const PostedDoc& doc, const std::string& docType, const std::string& baseDocType,
                            const std::string& docNumber, const DocumentTotals& totals, bool isReturn) const {
        const BookParty& party = parties_[doc.party];
        CreditDebitNote fields;
        fields.docId = Uuid::v4();
        fields.companyId = companyId_;
        // The note belongs to the current year even when its invoice lies in an earlier one; the
        // reference below is made from both years.
        fields.fyId = fyId_;
        billTo(fields, party);
        fields.docNumber = docNumber;
        fields.docType = docType;
        fields.baseDocType = baseDocType;
        fields.docDate = now();
        fields.dueDate = now();
        BookDocuments::storeTotals(fields, totals);
        fields.returnReason = isReturn ? "Damaged goods" : "Rate difference";
        fields.referenceNo = InvoiceReference::name(doc.docId, doc.number, doc.fyId, fyId_);
        fields.status = "POSTED";
        fields.isReturn = isReturn ? 1 : 0;
        return CreditDebitNote::create(fields);
    }

    // The note editor gives back an item against the first invoice line of that item, so only
    // such lines are ever returned.
    std::size_t returnableLine(const PostedDoc& doc) {
        const auto picked = static_cast<std::size_t>(chance(0, static_cast<std::int64_t>(doc.lines.size()) - 1));
        for (std::size_t i = 0; i < picked; ++i) {
            // With lines for items A, B and A, a draw of the third gives the first, so the returns
            // of an item are all counted on one returnable entry.
            if (doc.lines[i].itemId == doc.lines[picked].itemId) return i;
        }
        return picked;
    }

    // Part of one line goes back (a return), or an amount is allowed without goods (an
    // adjustment, which the editor books without lines or tax). Returned goods leave the
    // document's returnable quantity; purchase returns only what is on the shelf.
    void note(std::deque<PostedDoc>& recent, bool credit) {
        // Early in a run, or just after attach, there may be no document to correct yet.
        if (recent.empty()) return;
        // Held by reference, so that the reduced returnable below lands in the kept document.
        // Nothing is added to or dropped from the list in between.
        PostedDoc& doc = recent[static_cast<std::size_t>(chance(0, static_cast<std::int64_t>(recent.size()) - 1))];
        const BookParty& party = parties_[doc.party];
        std::vector<LineItem> lines;
        DocumentTotals totals;
        const std::size_t lineIndex = returnableLine(doc);
        const std::size_t itemIndex = itemIndexOf(doc.lines[lineIndex]);
        // Counted in whole units of the line: 30 base units left on a line in boxes of 12 allow 2
        // boxes.
        std::int64_t returnable = doc.returnable[lineIndex] / doc.baseQty[lineIndex];
        // For a purchase return the shelf is a second limit: 10 pieces on hand make 0 boxes of 12,
        // and the note then becomes an adjustment.
        if (!credit) returnable = std::min(returnable, items_[itemIndex].onHand / doc.baseQty[lineIndex]);
        // Testing the quantity first guarantees that the draw of 1 to returnable below has a valid
        // range.
        const bool isReturn = returnable > 0 && odds(0.7);
        if (isReturn) {
            const std::int64_t quantity = chance(1, returnable);
            // The editor reads the tax side off the invoice it corrects.
            const bool interState = doc.totals.igstPaise > 0;
            lines.push_back(BookDocuments::returned(doc.lines[lineIndex], quantity, interState, companyId_));
            totals = BookDocuments::totals(lines, interState);
        } else {
            // Two to ten percent of the invoice in whole rupees, and at least one rupee: 250000
            // paise at 5 percent is 12500.
            totals = BookDocuments::adjustment(
                std::max<std::int64_t>(100, doc.totals.payableAmountPaise * chance(2, 10) / 100 / 100 * 100));
        }
        const std::string docType = credit ? "CREDIT_NOTE" : "DEBIT_NOTE";
        const std::string docNumber = number(credit ? "CN" : "DN", docType);
        const CreditDebitNote made = noteFor(doc, docType, credit ? "SALE" : "PURCHASE", docNumber, totals, isReturn);
        inAction([&](Txn& txn) {
            CreditDebitNoteRepo::addReturn(txn, made);
            // An adjustment has no lines to store; handleNoteEvent gets the empty list together
            // with isReturn.
            if (isReturn) DocumentLines::insertLineItems(txn, made.docId, docType, lines);
            noteProvider_.handleNoteEvent(companyId_, fyId_, *made.referenceNo, isReturn, made, lines, party.accountId,
                                          credit ? "Customer" : "Supplier", docType, txn);
        });
        if (isReturn) {
            // Back to base units: 2 boxes of 12 take 24 off returnable, which then limits the next
            // note on this invoice.
            const std::int64_t base = quantityOf(lines.front()) * doc.baseQty[lineIndex];
            doc.returnable[lineIndex] -= base;
            // Goods a customer returns go back on the shelf, and goods returned to a supplier
            // leave it.
            items_[itemIndex].onHand += credit ? base : -base;
        }
        // Either note lowers the open amount, be it receivable or payable.
        parties_[doc.party].owed -= totals.payableAmountPaise;
        ++(credit ? summary_.creditNotes : summary_.debitNotes);
        step();
    }

    // The list decides the side: credit notes correct recent sales, and debit notes recent
    // purchases.
    void creditNote() { note(recentSales_, true); }
    void debitNote() { note(recentPurchases_, false); }

    void stockAdjustment() {
        BookItem& target = items_[static_cast<std::size_t>(chance(0, static_cast<std::int64_t>(items_.size()) - 1))];
        // The quantity is never zero. A reduction takes at most 5 and at most what is there, so
        // onHand cannot fall below zero: with 3 on hand it is 1 to 3.
        const std::int64_t quantity = target.onHand > 0 && odds(0.5) ? -chance(1, std::min<std::int64_t>(5, target.onHand))
                                                                     : chance(1, 10);
        StockBooking::adjustStock(target.item, Json{{"quantity", std::to_string(quantity)}, {"doc_date", now()}}, fyId_);
        target.onHand += quantity;
        ++summary_.stockAdjustments;
        step();
    }

    // ---- picking up an existing book ----

    void continueNumbering() {
        for (const std::string& prefix : kPrefixes) {
            // The third argument is where the digits begin, counted from 1: INV gives 3 + 2 = 5,
            // the place after the slash in INV/42. The slash also keeps ADV-R from matching the
            // numbers of ADV-RV.
            const Json args = Json::array({companyId_, prefix + "/%", static_cast<std::int64_t>(prefix.size()) + 2});
            const auto row = database().queryOne(
                "SELECT MAX(CAST(SUBSTR(n, ?3) AS INTEGER)) AS last FROM ("
                " SELECT voucher_no AS n FROM transactions WHERE company_id = ?1 AND voucher_no LIKE ?2"
                " UNION ALL SELECT doc_number FROM invoice WHERE company_id = ?1 AND doc_number LIKE ?2"
                " UNION ALL SELECT doc_number FROM credit_debit_note WHERE company_id = ?1 AND doc_number LIKE ?2"
                " UNION ALL SELECT order_num FROM order_entry WHERE company_id = ?1 AND order_num LIKE ?2)",
                args);
            // MAX over no rows still returns one row, holding null, which here means that the
            // series has not begun.
            const std::int64_t last = row && !row->at("last").is_null() ? row->at("last").get<std::int64_t>() : 0;
            // As many numbers as are in use are reserved at one go, so that with 42 as the highest
            // the next one asked for is 43.
            if (last > 0) numbers_.reserveVoucherNumbers(companyId_, static_cast<int>(last), now(), prefix, "");
        }
    }

    void loadParties() {
        // Row order gives the parties the same indexes on each load, so one seed makes the same
        // choices on the same books.
        const auto rows = database().query(
            "SELECT party_id, account_id, party_name, party_type, party_mobile, party_gstin, billing_state"
            " FROM party WHERE company_id = ? AND is_deleted = 0 ORDER BY rowid",
            Json::array({companyId_}));
        for (const Json& row : rows) {
            BookParty party;
            party.partyId = row.at("party_id").get<std::string>();
            party.accountId = row.at("account_id").get<std::string>();
            party.name = row.at("party_name").get<std::string>();
            party.mobile = row.at("party_mobile").get<std::string>();
            if (row.at("party_gstin").is_string()) party.gstin = row.at("party_gstin").get<std::string>();
            party.stateLabel = row.at("billing_state").is_string() ? row.at("billing_state").get<std::string>()
                                                                   : kHomeState.label;
            // This is worked out from the state label, as the query reads no such flag.
            party.interState = party.stateLabel != kHomeState.label;
            // The home values stand until a label from the two lists replaces them.
            party.stateCode = kHomeState.code;
            party.pincode = kHomeState.pincode;
            std::vector<StateChoice> elsewhere = kOtherStates;
            elsewhere.push_back(kAbroad);
            for (const StateChoice& state : elsewhere) {
                if (party.stateLabel == state.label) {
                    party.stateCode = state.code;
                    party.pincode = state.pincode;
                }
            }
            party.supplier = row.at("party_type").get<std::string>() == "Supplier";
            // party has been moved from after this, so the tests below read the stored copy.
            const std::size_t index = addParty(std::move(party));
            if (parties_[index].supplier) {
                suppliers_.push_back(index);
            } else if (parties_[index].mobile == "9999999999") {
                // The cash party is known by its mobile number and stays out of customers_, as it
                // does in seedCompany.
                cashParty_ = index;
            } else {
                customers_.push_back(index);
            }
        }
        // The random picks draw from both lists and cannot take an empty one.
        if (customers_.empty() || suppliers_.empty()) throw AppError("The books hold no customers or suppliers");
    }

    void loadItems() {
        const auto stocks = StockLedger::loadItemStocks(companyId_);
        for (const Json& row : database().query("SELECT * FROM item WHERE company_id = ? AND is_deleted = 0 ORDER BY rowid",
                                                Json::array({companyId_}))) {
            // The quantity starts at 0 and is replaced by the ledger's figure, so an item that the
            // ledger does not list counts as out of stock.
            BookItem item{Item::fromJson(row), 0};
            const auto found = stocks.find(item.item.itemId);
            if (found != stocks.end()) item.onHand = std::stoll(found->second.toString());
            items_.push_back(std::move(item));
        }
        // pickItems and purchaseLines need at least one item to choose from.
        if (items_.empty()) throw AppError("The books hold no items");
    }
};

SyntheticBooks::SyntheticBooks(std::uint64_t seed) : impl_(std::make_unique<Impl>(seed)) {}

// Defaulted here rather than in the class, because unique_ptr can delete Impl only where that type
// is complete.
SyntheticBooks::~SyntheticBooks() = default;

BooksSummary SyntheticBooks::generate(int invoices, const std::function<void(int, int)>& progress, int years) {
    return impl_->generate(invoices, progress, years);
}

void SyntheticBooks::attach() { impl_->attach(); }

void SyntheticBooks::postSaleInvoice() { impl_->postSaleInvoice(); }

void SyntheticBooks::postMix() { impl_->postMix(); }

const BooksSummary& SyntheticBooks::summary() const { return impl_->summary(); }

}  // namespace qv
