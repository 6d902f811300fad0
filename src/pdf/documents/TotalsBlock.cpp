/*
 * Builds the bordered totals box from a TotalsContent, whose flags and optional values decide
 * which rows appear. The upper part sets the bank details and UPI code beside the tax summary, or
 * gives the tax summary the whole row; the lower part, under a divider, holds the payable amount
 * and what follows it. The amounts arrive ready in the content, and the page turns them into money
 * text. The lines serve only to find a tax rate that can be printed beside a tax label.
 */
#include "pdf/documents/TotalsBlock.h"

#include "domain/CommonUtil.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfPalette.h"
#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfColumn.h"
#include "pdf/layout/PdfGap.h"
#include "pdf/layout/PdfQrCode.h"
#include "pdf/layout/PdfRow.h"
#include "pdf/layout/PdfRule.h"
#include "pdf/layout/PdfTable.h"

namespace qv {
namespace {

QString totalsGstSuffix(const std::vector<LineItem>* lines, bool interState) {
    if (!lines || lines->empty()) return {};
    // The first line's rate is the candidate, and one differing line drops the suffix, because a
    // single percentage would be untrue for a tax total made up of several rates.
    const std::int64_t rate = lines->front().gstRate;
    for (const LineItem& line : *lines) {
        if (line.gstRate != rate) return {};
    }
    // Within a state the tax is split evenly between CGST and SGST, so each label shows half. A
    // common rate of 1800 is passed on as 1800 for IGST and as 900 for each of the other two.
    return " @" + PdfCells::rateText(interState ? rate : rate / 2) + "%";
}

QString totalsCessSuffix(const std::vector<LineItem>* lines) {
    if (!lines || lines->empty()) return {};
    // Same common-rate rule as for GST, but cess is one amount in both cases, so its rate is not
    // halved.
    const std::int64_t rate = lines->front().cessRate;
    for (const LineItem& line : *lines) {
        if (line.cessRate != rate) return {};
    }
    return " @" + PdfCells::rateText(rate);
}

PdfBlockPtr totalsBankDetails(const TotalsContent& content, const ClassicPage& page) {
    const QString& family = page.family();
    // An empty text, not a null block, holds the left slot of the row so that the tax rows stay on
    // the right.
    if (!content.bank || !content.showBankDetails) return PdfCells::text("", PdfCells::style(family, 12));
    const BankAccount& bank = *content.bank;
    PdfColumn column;
    column.add(PdfCells::text("Bank Details", PdfCells::style(family, 11, true)));
    column.add(PdfGap::vertical(4));
    const auto line = [&](const QString& text) { column.add(PdfCells::text(text, PdfCells::style(family, 10))); };
    // The account number is printed unconditionally; the rows after it appear only when they have
    // a value.
    line("A/C No: " + QString::fromStdString(bank.accountNumber));
    if (!bank.bankName.empty()) line("Bank: " + QString::fromStdString(bank.bankName));
    if (!bank.ifsc.empty()) line("IFSC: " + QString::fromStdString(bank.ifsc));
    if (!bank.branch.empty()) line("Branch: " + QString::fromStdString(bank.branch));
    if (content.showUpiIdLine && bank.upiId && !bank.upiId->empty()) line("UPI ID: " + QString::fromStdString(*bank.upiId));
    return column.done();
}

PdfBlockPtr totalsUpiArea(const TotalsContent& content) {
    // The gap has the same 90 as the QR code, so the middle of the row stays occupied when there
    // is no bank, no code or the code is switched off.
    if (!content.bank || !content.showUpiQr || !content.bank->upiQr || content.bank->upiQr->empty()) return PdfGap::horizontal(90);
    PdfRow row;
    row.add(PdfBox::padded(std::make_shared<PdfQrCode>(*content.bank->upiQr, 90), {8, 0, 8, 0}));
    row.add(PdfBox::padded(PdfRule::vertical(0.5, 100, PdfPalette::ruleGrey()), {4, 0, 4, 0}));
    return row.done();
}

PdfBlockPtr totalsTaxRows(const TotalsContent& content, const ClassicPage& page) {
    const DocFigures& f = content.figures;
    const QString& family = page.family();
    PdfTable table({PdfTable::Width::points(100), PdfTable::Width::flex(1)});
    const auto row = [&](const QString& label, const QString& value) {
        table.addRow({{PdfCells::text(label, PdfCells::style(family, 10)),
                       PdfCells::text(value, PdfCells::style(family, 10, false, Qt::black, Qt::AlignRight))}});
    };
    // Only the label depends on the flag; the figure is the subtotal either way.
    row(content.firstRowTaxable ? "Taxable Amount:" : "Subtotal:", page.money(f.subtotal));
    if (f.discount > 0) {
        // A discount of 5000 paise is formatted either as 5000 with "- " in front or as the
        // negative amount -5000. Zero or negative discounts give no row, and then no second
        // taxable row either.
        row("Discount:", content.discountAsMinusPrefix ? "- " + page.money(f.discount) : page.money(-f.discount));
        if (content.taxableAfterDiscount) row("Taxable Amount:", page.money(f.taxable));
    }
    // With taxRows off no tax is shown at all. With it on, the breakdown gives IGST alone or CGST
    // and SGST, plus cess where it applies; otherwise one total stands for them.
    if (content.taxRows && content.taxBreakdown) {
        const QString suffix = totalsGstSuffix(content.lines, content.interState);
        if (content.interState) {
            row("IGST:" + suffix, page.money(f.igst));
        } else {
            row("CGST:" + suffix, page.money(f.cgst));
            row("SGST:" + suffix, page.money(f.sgst));
        }
        if (content.cessApplicable) row("CESS:" + totalsCessSuffix(content.lines), page.money(f.cess));
    } else if (content.taxRows) {
        row("Total Tax:", page.money(f.totalTax()));
    }
    if (content.showRoundOff && f.roundOff != 0) row("Round Off", page.money(f.roundOff));
    return PdfBox::padded(table.done(), {0, 0, 10, 0});
}

PdfBlockPtr totalsAmountRows(const TotalsContent& content, const ClassicPage& page) {
    const QString& family = page.family();
    const auto right = [&](const QString& text, qreal size, bool bold) {
        return PdfCells::text(text, PdfCells::style(family, size, bold, Qt::black, Qt::AlignRight));
    };
    // Each row of this table has three cells, so rows below the first fill the wide words column
    // with an empty text.
    const auto empty = [&] { return PdfCells::text("", PdfCells::style(family, 10)); };
    PdfTable table({PdfTable::Width::flex(3), PdfTable::Width::flex(1), PdfTable::Width::flex(1)});
    // The words and the figure beside them both come from figures.payable; change them together or
    // the document contradicts itself.
    const QString words = "Amount in Words: " + QString::fromStdString(CommonUtil::convertRupeesToWords(content.figures.payable));
    table.addRow({{PdfBox::padded(PdfCells::text(words, PdfCells::style(family, 10, false, PdfPalette::wordsGrey(),
                                                                        Qt::AlignLeft, true)),
                                  {0, 0, 6, 0}),
                   right("Total Amount:", 12, true), right(page.money(content.figures.payable), 10, false)}});
    if (content.paidRow) {
        table.addRow({{empty(), right(content.paidRow->first, 10, false), right(page.money(content.paidRow->second), 10, false)}});
    }
    if (content.ruleRow) {
        const auto bar = [] { return PdfBox::padded(PdfRule::horizontal(1, 1, PdfPalette::ruleGrey()), {0, 6, 0, 6}); };
        // The bars cover just the two amount columns, setting the balance apart from the rows
        // above it.
        table.addRow({{empty(), bar(), bar()}});
    }
    if (content.balance) {
        table.addRow({{empty(), right("Balance:", 10, true), right(page.money(*content.balance), 10, true)}});
    }
    return table.done();
}

}  // namespace

PdfBlockPtr TotalsBlock::build(const TotalsContent& content, const ClassicPage& page) {
    PdfRow top;
    if (content.bankArea) {
        top.add(totalsBankDetails(content, page), 3);
        // Added without a weight, between the two weighted neighbours that are in the proportion 3
        // to 2.
        top.add(totalsUpiArea(content));
        top.add(totalsTaxRows(content, page), 2);
    } else {
        top.add(totalsTaxRows(content, page), 1);
    }
    PdfColumn column;
    column.add(top.done());
    column.add(PdfGap::vertical(8));
    column.add(PdfRule::horizontal(1, 16, Qt::black));
    column.add(PdfGap::vertical(6));
    column.add(totalsAmountRows(content, page));
    PdfBox::Style box;
    box.padding = {8, 8, 8, 8};
    box.borderWidth = 0.5;
    box.borderColor = PdfPalette::ruleGrey();
    box.radius = 4;
    // The lines pointer in the content is not read after this returns, so the caller's lines need
    // not outlive the finished block.
    return PdfBox::make(column.done(), box);
}

}  // namespace qv
