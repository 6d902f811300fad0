// Random sale and purchase invoices, each worked out twice: by the tax engine through the editor
// state, and by a plain recomputation here. Every line and every total must agree, and the
// posted invoice and its voucher must carry exactly those totals.
#include "services/invoices/InvoiceEditor.h"

#include "EditorFixture.h"
#include "domain/documents/DocumentTax.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

using Wide = __int128;

// What a random line is made of: price, quantity as digits over 10^scale, discount, rates.
struct RandomLine {
    std::int64_t price;
    // Digits 1234 with scale 2 stand for a quantity of 12.34.
    std::int64_t quantityDigits;
    int quantityScale;
    bool percent;
    // Hundredths of a percent when percent is set, so 2500 is 25%; otherwise an amount in paise
    // for the whole line.
    std::int64_t discount;
    // Both rates are in hundredths of a percent: 1800 is 18%.
    std::int64_t gstRate;
    std::int64_t cessRate;
};

// Amounts in paise. It serves as the result for one line and also as the running sum of a
// document, where taxable and total are left at zero and the test works those out itself.
struct Recomputed {
    std::int64_t gross = 0, discount = 0, taxable = 0, cgst = 0, sgst = 0, igst = 0, cess = 0, total = 0;
};

// Returns the wide type so that the division in recompute stays in 128 bits; a scale of 0 gives 1.
Wide pow10(int n) {
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The rules as a shopkeeper's accountant would write them down, on wide integers.
Recomputed recompute(const RandomLine& r, bool inter) {
    Recomputed x;
    // Multiplies first and divides once, dropping any fraction of a paisa: price 333 with quantity
    // 1.5 is 333 * 15 / 10 = 499.
    x.gross = static_cast<std::int64_t>(Wide(r.price) * r.quantityDigits / pow10(r.quantityScale));
    x.discount = r.percent ? static_cast<std::int64_t>(Wide(x.gross) * r.discount / 10000) : r.discount;
    x.taxable = x.gross - x.discount;
    const std::int64_t gst = static_cast<std::int64_t>(Wide(x.taxable) * r.gstRate / 10000);
    if (inter) {
        x.igst = gst;
    } else {
        // The central half is rounded down and the state half takes the rest, so the two always
        // add up to gst. A taxable 101 at rate 500 gives gst 5, split into 2 and 3.
        x.cgst = static_cast<std::int64_t>(Wide(x.taxable) * r.gstRate / 20000);
        x.sgst = gst - x.cgst;
    }
    x.cess = static_cast<std::int64_t>(Wide(x.taxable) * r.cessRate / 10000);
    // Cess is left out of the line total; it joins the tax only at document level.
    x.total = x.taxable + x.cgst + x.sgst + x.igst;
    return x;
}

// Pads with zeros until a digit stands before the point: digits 5 with scale 3 become 0005 and
// then 0.005.
std::string quantityText(const RandomLine& r) {
    std::string digits = std::to_string(r.quantityDigits);
    if (r.quantityScale == 0) return digits;
    while (static_cast<int>(digits.size()) <= r.quantityScale) digits.insert(0, "0");
    digits.insert(digits.size() - static_cast<std::size_t>(r.quantityScale), ".");
    return digits;
}

class PostedTotalsInvariantTest : public test::EditorFixture {};

TEST_F(PostedTotalsInvariantTest, EngineRecomputationAndPostedVoucherAgreeToThePaisa) {
    const Item goods = storeItem("Goods", 100, "100000000");
    // The fixed seed repeats the same documents on every run with the same standard library.
    // Adding, removing or moving a pick changes all the draws after it.
    std::mt19937_64 random(20240601);
    auto pick = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    const std::vector<std::int64_t> gstRates = {0, 25, 300, 500, 1200, 1800, 2800, 4000};
    // Zero is listed twice so that about half the lines carry no cess.
    const std::vector<std::int64_t> cessRates = {0, 0, 100, 1200};

    for (int doc = 0; doc < 24; ++doc) {
        SCOPED_TRACE("document " + std::to_string(doc));
        // Documents 3, 7, 11 and so on up to 23 are purchases, six out of the 24.
        const bool purchase = doc % 4 == 3;
        const Party& party = purchase ? supplier : (pick(0, 1) ? gujaratCustomer : customer);
        InvoiceEditor state(company, std::nullopt, purchase ? "PURCHASE" : "SALE", false, ScreenMode::create);
        state.core().docDate = kDocDate;
        state.load();
        state.core().bindBillParty(party);
        // Asked of the editor once the party is bound, so the recomputation splits the tax the
        // same way as the document.
        const bool inter = state.core().isInterState();
        state.core().setRoundOffEnabled(pick(0, 1) == 1);

        Recomputed sum;
        const int lineCount = static_cast<int>(pick(1, 6));
        for (int i = 0; i < lineCount; ++i) {
            // Braces evaluate their values from left to right, which keeps the order of the draws
            // fixed. The discount starts at 0 because its limit depends on the gross, which does
            // not use it.
            RandomLine r{pick(1, 5'000'000), pick(1, 99'999), static_cast<int>(pick(0, 3)), pick(0, 1) == 1, 0,
                         gstRates[static_cast<std::size_t>(pick(0, 7))], cessRates[static_cast<std::size_t>(pick(0, 3))]};
            const std::int64_t gross = recompute(r, inter).gross;
            // Either form is capped at the full gross, so the taxable amount never goes below
            // zero. A gross of 0, as with price 1 and quantity 0.001, leaves only a discount of 0.
            r.discount = r.percent ? pick(0, 10000) : pick(0, gross);
            LineItem fields;
            fields.itemId = goods.itemId;
            fields.itemName = goods.itemName;
            fields.itemCode = goods.itemCode;
            fields.unit = "Piece";
            fields.companyId = "c1";
            const LineItem line = DocumentTax::priceLine(
                LineItem::create(fields),
                {r.price, Decimal::parseOrThrow(quantityText(r)), r.percent ? "PERCENT" : "AMOUNT", r.discount, r.gstRate,
                 r.cessRate},
                inter, true);
            const Recomputed x = recompute(r, inter);
            EXPECT_EQ(line.subtotalPaise, x.gross);
            EXPECT_EQ(line.discountPaise, x.discount);
            EXPECT_EQ(line.taxableAmountPaise, x.taxable);
            EXPECT_EQ(line.cgstPaise, x.cgst);
            EXPECT_EQ(line.sgstPaise, x.sgst);
            EXPECT_EQ(line.igstPaise, x.igst);
            EXPECT_EQ(line.cessPaise, x.cess);
            EXPECT_EQ(line.lineTotalPaise, x.total);
            // The priced line goes straight into the document, without passing through the entry
            // row and addOrUpdateItem.
            state.core().lines.push_back(line);
            sum.gross += x.gross;
            sum.discount += x.discount;
            sum.cgst += x.cgst;
            sum.sgst += x.sgst;
            sum.igst += x.igst;
            sum.cess += x.cess;
        }
        const std::int64_t taxable = std::max<std::int64_t>(0, sum.gross - sum.discount);
        const std::int64_t tax = sum.cgst + sum.sgst + sum.igst + sum.cess;
        const std::int64_t grand = std::max<std::int64_t>(0, taxable + tax);
        std::int64_t roundOff = 0;
        if (state.core().roundOffEnabled()) {
            const std::int64_t rupees = grand / 100, paise = grand % 100;
            // Rounds to the nearest rupee with 50 paise going up, so the difference runs from -49
            // to 50: 12350 gives 50 and 12349 gives -49.
            roundOff = (paise >= 50 ? (rupees + 1) * 100 : rupees * 100) - grand;
        }
        const DocumentTotals t = state.core().totals();
        EXPECT_EQ(t.subtotalPaise, sum.gross);
        EXPECT_EQ(t.totalDiscountPaise, sum.discount);
        EXPECT_EQ(t.taxableAmountPaise, taxable);
        EXPECT_EQ(t.cgstPaise + t.sgstPaise + t.igstPaise + t.cessAmountPaise, tax);
        EXPECT_EQ(t.grandTotalPaise, grand);
        EXPECT_EQ(t.roundOffPaise, roundOff);
        EXPECT_EQ(t.payableAmountPaise, grand + roundOff);

        const EditorOutcome saved = state.saveInvoice([](const auto&, const auto&) { return true; });
        ASSERT_TRUE(saved.done) << saved.error;
        InvoiceEditor draft(company, *saved.savedInvoice, state.docType(), false, ScreenMode::edit);
        draft.load();
        const EditorOutcome posted = draft.markAsPosted("DRAFT", [](const auto&, const auto&) { return true; });
        ASSERT_TRUE(posted.done) << posted.error;

        // Read back from the database, so the figures checked are the stored ones and not the
        // editor's.
        const Invoice header = Invoice::fromJson(
            *db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({saved.savedInvoice->docId})));
        EXPECT_EQ(header.taxableAmountPaise, taxable);
        EXPECT_EQ(header.cgstPaise + header.sgstPaise + header.igstPaise + header.cessPaise, tax);
        EXPECT_EQ(header.roundOffPaise, roundOff);
        EXPECT_EQ(header.payableAmountPaise, grand + roundOff);
        const std::string number = *header.docNumber;
        const std::int64_t sign = purchase ? -1 : 1;  // a sale credits income and tax, a purchase debits
        // The party takes the side opposite to the other accounts, so the four nets cancel. For a
        // sale with taxable 1000, tax 180 and round-off 20 they are -1200, 1000, 180 and 20.
        EXPECT_EQ(netCredit(number, *party.accountId), -sign * (grand + roundOff));
        EXPECT_EQ(netCredit(number, purchase ? "acc-STOCK" : "acc-SALE"), sign * taxable);
        EXPECT_EQ(netCredit(number, purchase ? "acc-GST_INPUT" : "acc-GST_OUTPUT"), sign * tax);
        EXPECT_EQ(netCredit(number, "acc-ROUND_OFF"), sign * roundOff);
    }
    // Checked once, after all the documents have been posted into the same books.
    expectSoundBooks();
}

}  // namespace
}  // namespace qv
