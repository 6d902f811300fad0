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
constexpr Section kSections[] = {
    {"Asset", "assets", "totalAssets", true},
    {"Liability", "liabilities", "totalLiabilities", false},
    {"Equity", "equity", "totalEquity", false},
};

std::vector<AccountMovements::Account> upToEndOf(std::int64_t asOnMs, const std::string& companyId,
                                                 const std::string& fyId) {
    return AccountMovements::between(companyId, fyId, std::nullopt, DayBounds::endOf(asOnMs));
}

Json nameAmount(const AccountMovements::Account& account, std::int64_t amount) {
    return Json{{"name", account.name}, {"amount", amount}};
}

}  // namespace

Json StatementRepo::getTrialBalanceData(std::int64_t asOnMs, const std::string& companyId, const std::string& fyId) {
    Json rows = Json::array();
    CheckedMoney::Sum totalDebit;
    CheckedMoney::Sum totalCredit;
    for (const auto& account : upToEndOf(asOnMs, companyId, fyId)) {
        const std::int64_t net = CheckedMoney::subtract(account.debit, account.credit);
        if (net == 0) continue;
        const std::int64_t debit = std::max<std::int64_t>(net, 0);
        const std::int64_t credit = std::max<std::int64_t>(-net, 0);
        totalDebit += debit;
        totalCredit += credit;
        rows.push_back({{"accountId", account.accountId},
                        {"accountType", account.type},
                        {"accountName", account.name},
                        {"debit_paise", debit},
                        {"credit_paise", credit}});
    }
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
            const std::int64_t balance = section.debitPositive ? CheckedMoney::subtract(account.debit, account.credit)
                                                               : CheckedMoney::subtract(account.credit, account.debit);
            if (balance == 0) continue;
            total += balance;
            list.push_back({{"account", account.name}, {"balance", balance}});
        }
        result[section.key] = list;
        summary[section.total] = total.value();
    }
    const std::int64_t assets = summary["totalAssets"].get<std::int64_t>();
    const std::int64_t liabilities = summary["totalLiabilities"].get<std::int64_t>();
    const std::int64_t equity = summary["totalEquity"].get<std::int64_t>();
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
        if (account.debit == 0 && account.credit == 0) continue;
        const std::int64_t netCredit = CheckedMoney::subtract(account.credit, account.debit);
        const bool income = account.type == "Income" || (account.type == "Adjustment" && netCredit > 0);
        if (income) {
            report.incomeRows.push_back(nameAmount(account, netCredit));
            incomes += netCredit;
        } else if (account.type == "Expense" && account.code == kCogsCode) {
            report.cogsRows.push_back(nameAmount(account, -netCredit));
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
