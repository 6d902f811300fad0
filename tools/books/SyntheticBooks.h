#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv {

// What one run wrote.
struct BooksSummary {
    std::string companyId;
    std::string fyId;          // the last year written
    std::string previousFyId;  // the year before it, closed part-way through it; empty for one year
    int customers = 0;
    int suppliers = 0;
    int items = 0;
    int sales = 0;
    int purchases = 0;
    int creditNotes = 0;
    int debitNotes = 0;
    int receipts = 0;
    int payments = 0;
    int expenses = 0;
    int orders = 0;
    int ordersInvoiced = 0;
    int ordersCancelled = 0;
    int stockAdjustments = 0;

    // One line for the console.
    std::string line() const;
};

// Writes a company's books for developers, tests and benchmarks: the company seeded as the
// server's sign-up reply seeds it, customers and suppliers (within and across the state), items
// at several GST rates with cess, then sale invoices with a realistic mix around them (purchases,
// returns and adjustment notes, receipts and payments that settle invoices or leave advances,
// expenses, orders with advances that are invoiced or cancelled, stock adjustments). Every action
// goes through the real repositories and posting engine, one transaction per action, as the
// screens do. The same seed gives the same books.
//
// While it lives it replaces the process's clock, UUID source and numbering service (a local
// counter in place of the server) and writes to the process database (AppDatabase).
class SyntheticBooks {
public:
    explicit SyntheticBooks(std::uint64_t seed);
    ~SyntheticBooks();
    SyntheticBooks(const SyntheticBooks&) = delete;
    SyntheticBooks& operator=(const SyntheticBooks&) = delete;

    // Seeds a new company and posts `invoices` sale invoices and the mix around them, dated
    // through `years` financial years: the next year opens on 1 March and the old one closes two
    // months into the new, so receipts, notes and order conversions cross the boundary. Fails
    // when the database already holds a company. `progress`, when given, hears the number of
    // sales done after every step of a tenth.
    BooksSummary generate(int invoices, const std::function<void(int done, int total)>& progress = {},
                          int years = 1);

    // Picks up the company that `generate` wrote into the database earlier, to post more in the
    // year it last wrote.
    void attach();
    // Posts one more sale invoice as "Mark as Posted" does, a few minutes after the previous one.
    void postSaleInvoice();
    // Posts one more round of the generating mix around a sale (purchases, orders, receipts,
    // payments, expenses, notes, stock adjustments), a few minutes after the previous one.
    void postMix();

    const BooksSummary& summary() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
