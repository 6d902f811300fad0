/*
 * Builds the three statements from the account sums of `AccountMovements`. The trial balance and
 * balance sheet share one path: `upToEndOf` loads the accounts, `netDebit` gives each position and
 * `profitsOf` the two profit figures. Profit and loss reads a bounded span instead and ignores
 * what earlier years brought in. Inside the helpers a debit is positive, and each statement turns
 * the sign where its reader expects a credit to be positive.
 */
#include "db/statements/StatementRepo.h"

#include "db/statements/AccountMovements.h"
#include "db/statements/DayBounds.h"
#include "domain/CheckedMoney.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qv {

namespace {

constexpr const char* kCogsCode = "COGS";

// The balance sheet's sections in their order, with the side that counts positive.
struct Section {
    const char* type;
    const char* key;
    const char* total;
    bool debitPositive;
};
// `getBalanceSheetData` reads "equity" and the three total names back as literals, so a key
// changed here must change there too.
constexpr Section kSections[] = {
    {"Asset", "assets", "totalAssets", true},
    {"Liability", "liabilities", "totalLiabilities", false},
    {"Equity", "equity", "totalEquity", false},
};

constexpr const char* kEarlierProfit = "Profit of earlier years";
constexpr const char* kYearProfit = "Profit for the year";

std::vector<AccountMovements::Account> upToEndOf(std::int64_t asOnMs, const std::string& companyId,
                                                 const std::string& fyId) {
    return AccountMovements::toDate(companyId, fyId, DayBounds::endOf(asOnMs));
}

Json nameAmount(const AccountMovements::Account& account, std::int64_t amount) {
    return Json{{"name", account.name}, {"amount", amount}};
}

// An account's position on the as-on date: an asset, liability or equity account runs on over
// the years; income and expense start again each year, their earlier years closed into equity.
std::int64_t netDebit(const AccountMovements::Account& account) {
    // An asset with 300 debit and 100 credit this year and 500 debit brought in stands at 200 +
    // 500 = 700. An expense account with the same figures stands at 200, and its 500 reaches
    // equity through `profitsOf`.
    const std::int64_t net = CheckedMoney::subtract(account.debit, account.credit);
    if (account.isNominal()) return net;
    return CheckedMoney::add(net, CheckedMoney::subtract(account.broughtDebit, account.broughtCredit));
}

// The profit (credit less debit of income and expense) of the earlier years and of the year.
struct Profits {
    std::int64_t earlier = 0;
    std::int64_t year = 0;
};

Profits profitsOf(const std::vector<AccountMovements::Account>& accounts) {
    Profits profits;
    for (const auto& account : accounts) {
        if (!account.isNominal()) continue;
        // Credit less debit, the reverse of `netDebit`, so a profit is positive and a loss
        // negative.
        profits.earlier = CheckedMoney::add(profits.earlier, CheckedMoney::subtract(account.broughtCredit, account.broughtDebit));
        profits.year = CheckedMoney::add(profits.year, CheckedMoney::subtract(account.credit, account.debit));
    }
    return profits;
}

}  // namespace

Json StatementRepo::getTrialBalanceData(std::int64_t asOnMs, const std::string& companyId, const std::string& fyId) {
    Json rows = Json::array();
    CheckedMoney::Sum totalDebit;
    CheckedMoney::Sum totalCredit;
    auto addRow = [&](const std::string& accountId, const std::string& type, const std::string& name,
                      std::int64_t net) {
        if (net == 0) return;
        // A net of 250 gives debit 250 and credit 0; a net of -250 gives debit 0 and credit 250.
        const std::int64_t debit = std::max<std::int64_t>(net, 0);
        const std::int64_t credit = std::max<std::int64_t>(-net, 0);
        totalDebit += debit;
        totalCredit += credit;
        rows.push_back({{"accountId", accountId},
                        {"accountType", type},
                        {"accountName", name},
                        {"debit_paise", debit},
                        {"credit_paise", credit}});
    };
    const auto accounts = upToEndOf(asOnMs, companyId, fyId);
    for (const auto& account : accounts) addRow(account.accountId, account.type, account.name, netDebit(account));
    // `netDebit` leaves the earlier years out of income and expense accounts, so this row carries
    // them and keeps the two totals comparable. A profit belongs on the credit side, hence the
    // minus: 500 becomes a net of -500. The year's own profit needs no row, as its accounts are
    // already listed.
    addRow("", "Equity", kEarlierProfit, -profitsOf(accounts).earlier);
    return {{"rows", rows}, {"totalDebit", totalDebit.value()}, {"totalCredit", totalCredit.value()}};
}

Json StatementRepo::getBalanceSheetData(std::int64_t asOnMs, const std::string& companyId, const std::string& fyId) {
    Json result = Json::object();
    Json summary = Json::object();
    const auto accounts = upToEndOf(asOnMs, companyId, fyId);
    for (const Section& section : kSections) {
        Json list = Json::array();
        CheckedMoney::Sum total;
        for (const auto& account : accounts) {
            if (account.type != section.type) continue;
            // Liabilities and equity are turned round, so a loan with a net debit of -600 shows as
            // 600, and one that has been overpaid shows as negative.
            const std::int64_t balance = section.debitPositive ? netDebit(account) : CheckedMoney::subtract(0, netDebit(account));
            if (balance == 0) continue;
            total += balance;
            list.push_back({{"account", account.name}, {"balance", balance}});
        }
        result[section.key] = list;
        summary[section.total] = total.value();
    }
    // The profit not yet closed into an equity account is equity all the same.
    const Profits profits = profitsOf(accounts);
    // Runs after the sections because it appends to the equity list and total they created.
    // Income, expense and adjustment accounts match no section, so these two lines are the only
    // way their amounts enter the sheet. A loss is added as a negative balance.
    for (const auto& [name, amount] : {std::pair{kEarlierProfit, profits.earlier}, std::pair{kYearProfit, profits.year}}) {
        if (amount == 0) continue;
        result["equity"].push_back({{"account", name}, {"balance", amount}});
        summary["totalEquity"] = CheckedMoney::add(summary["totalEquity"].get<std::int64_t>(), amount);
    }
    const std::int64_t assets = summary["totalAssets"].get<std::int64_t>();
    const std::int64_t liabilities = summary["totalLiabilities"].get<std::int64_t>();
    const std::int64_t equity = summary["totalEquity"].get<std::int64_t>();
    // Assets of 1000 against equity of 400 and liabilities of 600 give 0. An account that is
    // neither nominal nor of a section's type is listed nowhere, so its balance would surface
    // here.
    const std::int64_t difference = CheckedMoney::subtract(CheckedMoney::subtract(assets, equity), liabilities);
    summary["difference"] = difference;
    summary["balanced"] = difference == 0;
    result["summary"] = summary;
    return result;
}

ProfitLossReport StatementRepo::getProfitLossData(const std::string& companyId, std::int64_t fromMs,
                                                  const std::string& fyId, std::int64_t toMs) {
    ProfitLossReport report;
    CheckedMoney::Sum incomes, cogs, expenses;
    const auto accounts =
        AccountMovements::between(companyId, fyId, DayBounds::startOf(fromMs), DayBounds::endOf(toMs));
    for (const auto& account : accounts) {
        // Tests the two sides and not the net, so an account whose movements cancel out is still
        // listed, with amount 0.
        if (account.debit == 0 && account.credit == 0) continue;
        const std::int64_t netCredit = CheckedMoney::subtract(account.credit, account.debit);
        // An adjustment account changes sides with its net: credit 30 and debit 10 give income of
        // 20, the reverse an expense of 20, and a net of zero falls to expenses. An Income account
        // stays here even when its net is negative.
        const bool income = account.type == "Income" || (account.type == "Adjustment" && netCredit > 0);
        if (income) {
            report.incomeRows.push_back(nameAmount(account, netCredit));
            incomes += netCredit;
        } else if (account.type == "Expense" && account.code == kCogsCode) {
            // This test must come before the general Expense branch, which would otherwise take
            // these accounts too. An account without a code never equals `kCogsCode`.
            report.cogsRows.push_back(nameAmount(account, -netCredit));
            // Subtracting a net credit adds the cost: debit 700 and credit 100 give -600, which
            // raises the total by 600.
            cogs -= netCredit;
        } else if (account.type == "Expense" || account.type == "Adjustment") {
            report.expenseRows.push_back(nameAmount(account, -netCredit));
            expenses -= netCredit;
        }
    }
    report.totalIncome = incomes.value();
    report.totalCogs = cogs.value();
    report.totalExpenses = expenses.value();
    report.netProfit = CheckedMoney::subtract(CheckedMoney::subtract(incomes.value(), cogs.value()), expenses.value());
    return report;
}

}  // namespace qv
