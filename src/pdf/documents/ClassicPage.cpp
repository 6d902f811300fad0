/*
 * Builds the blocks of a page from the font, colours and images that the constructor prepares
 * once, then stacks them into a PDF. A document writer asks the page for its header, party, terms
 * and footer blocks, puts them with its own items and totals into a ClassicSections and passes
 * that to write. eInvoiceBox and termsStrip return null when they have nothing to show, and write
 * skips them. The builders are const and share only the members set at construction, so their
 * order of calls does not matter; the order on the page is fixed in write.
 */
#include "pdf/documents/ClassicPage.h"

#include "domain/Company.h"
#include "domain/StateCode.h"
#include "domain/Validation.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfLoaders.h"
#include "pdf/documents/PdfPalette.h"
#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfColumn.h"
#include "pdf/layout/PdfDocumentWriter.h"
#include "pdf/layout/PdfFont.h"
#include "pdf/layout/PdfGap.h"
#include "pdf/layout/PdfImage.h"
#include "pdf/layout/PdfQrCode.h"
#include "pdf/layout/PdfRow.h"
#include "pdf/layout/PdfRule.h"
#include "services/settings/ConfigService.h"

#include <QImage>

namespace qv {
namespace {

QString classicPageText(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

// An unset value and one of nothing but blanks both give "", so callers need a single empty()
// test; " 32 " gives "32".
std::string classicPageTrimmed(const std::optional<std::string>& value) {
    if (!value) return {};
    const auto first = value->find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = value->find_last_not_of(" \t\r\n");
    return value->substr(first, last - first + 1);
}

// A missing key and a JSON null both read as "". Strings are returned directly because dump()
// would put them in quotes; other values go through dump(), so the number 1234 reads as "1234".
std::string classicPageJsonText(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

}  // namespace

// The company pointer and the config reference are kept, not copied, so both must outlive the
// page. The company may be null: both image paths are then passed as nullopt, and the other
// methods test the pointer before they read it.
ClassicPage::ClassicPage(std::uint32_t primaryArgb, const Company* company, const ConfigService& config)
    : family_(PdfFont::load()),
      primary_(PdfPalette::primary(primaryArgb)),
      contrast_(PdfPalette::contrastText(primaryArgb)),
      company_(company),
      config_(config),
      logo_(PdfLoaders::safeLoadFileBytes(company ? company->logoPath : std::nullopt)),
      signature_(PdfLoaders::safeLoadFileBytes(company ? company->signaturePath : std::nullopt)) {}

std::string ClassicPage::companyId() const { return company_ ? company_->companyId : std::string(); }

// A null company and a company without a GSTIN are both checked as an empty string, so the pointer
// is not followed when it is null.
bool ClassicPage::registered() const {
    return Validation::isValidGSTFormat(company_ && company_->gstin ? *company_->gstin : std::string());
}

QString ClassicPage::money(std::int64_t paise) const { return PdfCells::money(paise, config_); }

PdfBlockPtr ClassicPage::titleBar(const QString& title) const {
    PdfBox::Style band;
    band.fill = primary_;
    band.padding = {0, 10, 0, 10};
    return PdfBox::make(PdfCells::text(title, PdfCells::style(family_, 20, true, contrast_, Qt::AlignHCenter)), band);
}

// Missing bytes and bytes that Qt cannot decode end the same way, in a bordered box with the
// placeholder text. It is given the same width and height as the image, so the layout around it
// does not depend on whether the image loaded.
PdfBlockPtr ClassicPage::imageBox(const std::optional<QByteArray>& bytes, qreal width, qreal height,
                                  const QString& placeholder, qreal placeholderBorder) const {
    if (bytes) {
        QImage image = QImage::fromData(*bytes);
        if (!image.isNull()) return std::make_shared<PdfImage>(std::move(image), QSizeF(width, height));
    }
    PdfBox::Style box;
    box.width = width;
    box.height = height;
    box.borderWidth = placeholderBorder;
    box.borderColor = PdfPalette::ruleGrey();
    box.childAlign = Qt::AlignCenter;
    box.childKeepsWidth = true;
    return PdfBox::make(
        PdfCells::text(placeholder, PdfCells::style(family_, 8, false, PdfPalette::placeholderGrey())), box);
}

// Without a company the block holds only the name "My Company". With one, an empty address, GSTIN
// or phone loses its line, but the two 4 pt gaps are added either way.
PdfBlockPtr ClassicPage::companyBlock(bool showLogo) const {
    PdfColumn details;
    details.add(PdfCells::text(company_ ? QString::fromStdString(company_->companyName) : QString("My Company"),
                               PdfCells::style(family_, 11, true)));
    if (company_) {
        details.add(PdfGap::vertical(4));
        const QString address = classicPageText(company_->companyAddress);
        if (!address.isEmpty()) details.add(PdfCells::text(address, PdfCells::style(family_, 9)));
        details.add(PdfGap::vertical(4));
        const QString gstin = classicPageText(company_->gstin);
        if (!gstin.isEmpty()) details.add(PdfCells::text("GSTIN: " + gstin, PdfCells::style(family_, 9)));
        const QString phone = classicPageText(company_->mobile);
        if (!phone.isEmpty()) details.add(PdfCells::text("Phone: " + phone, PdfCells::style(family_, 9)));
    }
    PdfRow row;
    // The setting alone decides about the logo's place: with no stored logo the "No Image" box
    // still takes its 60 pt and the 8 pt gap, 68 pt in all.
    if (showLogo) {
        row.add(imageBox(logo_, 60, 90, "No Image", 0.5));
        row.add(PdfGap::horizontal(8));
    }
    row.add(details.done(), 1);
    return PdfBox::padded(row.done(), {8, 8, 8, 8});
}

PdfBlockPtr ClassicPage::headerBlock(bool showLogo, const std::vector<PdfTable::Row>& metaRows, qreal companyWeight,
                                     qreal metaWeight) const {
    // Labels 120 pt and values 100 pt; where the column is narrower the values give way, so no
    // value runs over the border.
    PdfTable meta({PdfTable::Width::flex(120), PdfTable::Width::flex(100)});
    for (const auto& row : metaRows) meta.addRow(row);
    PdfBox::Style metaBox;
    // 220 is the sum of the 120 pt labels and 100 pt values, so change it together with the column
    // widths above.
    metaBox.maxWidth = 220;
    metaBox.padding = {};
    // The weights are shares of the header's width: 2 and 1.2 give the company 2 / 3.2 = 62.5 %,
    // while 2 and 2 give each side half.
    PdfTable header({PdfTable::Width::flex(companyWeight), PdfTable::Width::flex(metaWeight)},
                    {0.5, PdfPalette::borderGrey()});
    header.addRow({{companyBlock(showLogo), PdfBox::padded(PdfBox::make(meta.done(), metaBox), {8, 8, 8, 8})}});
    return header.done();
}

PdfBlockPtr ClassicPage::eInvoiceBox(const Json& einvoice) const {
    // A row without an IRN was never registered: a box of empty rows and a blank QR says nothing.
    if (classicPageJsonText(einvoice, "irn").empty()) return nullptr;
    PdfColumn details;
    // In the configured colour, but black when that is white: a white heading on the white page
    // would not be seen.
    const QColor heading = primary_ == QColor(Qt::white) ? QColor(Qt::black) : primary_;
    details.add(PdfCells::text("E-Invoice Details", PdfCells::style(family_, 11, true, heading)));
    details.add(PdfRule::horizontal(0.1, 16, Qt::black));
    details.add(PdfCells::emetaRow("IRN:", QString::fromStdString(classicPageJsonText(einvoice, "irn")), family_));
    details.add(PdfCells::emetaRow("Ack No:", QString::fromStdString(classicPageJsonText(einvoice, "ack_no")), family_));
    std::optional<std::int64_t> ackDate;
    // The date is read only when the stored value is an integer. A missing key, a null or a string
    // leaves ackDate unset, so get() is not asked for a type the value does not have, and the row
    // is still added.
    if (const auto found = einvoice.find("ack_date"); found != einvoice.end() && found->is_number_integer()) {
        ackDate = found->get<std::int64_t>();
    }
    details.add(PdfCells::emetaRow("Ack Date:", PdfCells::formatEpoch(ackDate, config_.formatter()), family_));
    // Cancelling adds a red line but removes nothing: the IRN, the acknowledgement and the QR code
    // are drawn for a cancelled e-invoice too.
    if (classicPageJsonText(einvoice, "status") == "CANCELLED") {
        details.add(PdfBox::padded(
            PdfCells::text("Status: CANCELLED", PdfCells::style(family_, 9, false, PdfPalette::red())), {0, 4, 0, 0}));
    }
    PdfBox::Style qrBox;
    qrBox.padding = {8, 8, 8, 8};
    qrBox.childAlign = Qt::AlignHCenter | Qt::AlignTop;
    qrBox.childKeepsWidth = true;
    PdfTable table({PdfTable::Width::flex(3), PdfTable::Width::flex(2)}, {0.5, PdfPalette::borderGrey()});
    table.addRow({{PdfBox::padded(details.done(), {8, 8, 8, 8}),
                   PdfBox::make(std::make_shared<PdfQrCode>(classicPageJsonText(einvoice, "signed_qr_code"), 90), qrBox)}});
    return PdfBox::padded(table.done(), {0, 10, 0, 0});
}

PdfBlockPtr ClassicPage::partyBlocks(const PartyColumnText& billing, const PartyColumnText& shipping) const {
    const auto column = [this](const PartyColumnText& party) {
        PdfColumn lines;
        lines.add(PdfCells::text(party.name, PdfCells::style(family_, 10)));
        for (const QString& line : party.lines) lines.add(PdfCells::text(line, PdfCells::style(family_, 9)));
        return PdfBox::padded(lines.done(), {6, 6, 6, 6});
    };
    const auto heading = [this](const QString& label) {
        return PdfBox::padded(PdfCells::text(label, PdfCells::style(family_, 12, true, contrast_)), {6, 6, 6, 6});
    };
    PdfTable table({PdfTable::Width::flex(1), PdfTable::Width::flex(1)}, {0.5, PdfPalette::borderGrey()});
    // This row is filled with the primary colour, which is why the headings use contrast_ and not
    // the default text colour; the two belong together.
    table.addRow({{heading("Billing To"), heading("Shipping To")}, primary_});
    table.addRow({{column(billing), column(shipping)}});
    return table.done();
}

// The terms, when present, bring the vertical rule with them, so a strip with only a signature has
// no stray line on its left. With both, the terms have weight 2 and the signature 1.
PdfBlockPtr ClassicPage::termsStrip(const QString& terms, bool showSignature) const {
    if (terms.isEmpty() && !showSignature) return nullptr;
    PdfRow row;
    if (!terms.isEmpty()) {
        PdfColumn termsColumn;
        termsColumn.add(PdfCells::text("Terms & Conditions:", PdfCells::style(family_, 12, true)));
        termsColumn.add(PdfGap::vertical(4));
        termsColumn.add(PdfCells::text(terms, PdfCells::style(family_, 9)));
        row.add(termsColumn.done(), 2);
        row.add(PdfBox::padded(PdfRule::vertical(0.5, std::nullopt, PdfPalette::ruleGrey()), {8, 0, 8, 0}));
    }
    if (showSignature) {
        PdfColumn signature(Qt::AlignRight);
        signature.add(PdfCells::text("Authorised Signature", PdfCells::style(family_, 12, true)));
        signature.add(PdfGap::vertical(6));
        // A signature that is wanted but not stored gives a 120 by 90 pt "No Signature" box, not
        // an empty column.
        signature.add(imageBox(signature_, 120, 90, "No Signature", 1));
        row.add(signature.done(), 1);
    }
    PdfBox::Style strip;
    strip.padding = {6, 6, 6, 6};
    strip.borderWidth = 0.5;
    strip.borderColor = PdfPalette::ruleGrey();
    return PdfBox::make(row.done(), strip);
}

// Returns a block even for empty text, which write relies on when it adds the footer without a
// null test.
PdfBlockPtr ClassicPage::footerLine(const QString& text) const {
    PdfColumn footer;
    footer.add(PdfGap::vertical(4));
    footer.add(PdfCells::text(text, PdfCells::style(family_, 10, false, PdfPalette::footerGrey(), Qt::AlignHCenter)));
    return footer.done();
}

// The title bar and the footer are added unconditionally, the others only when set. A caller must
// therefore fill in sections.footer, while any other block pointer may stay null.
QByteArray ClassicPage::write(const ClassicSections& sections, const QString& name) const {
    std::vector<PdfBlockPtr> blocks{titleBar(sections.title)};
    for (const PdfBlockPtr& block : {sections.header, sections.einvoice, sections.parties, sections.items, sections.totals}) {
        if (!block) continue;
        blocks.push_back(PdfGap::vertical(8));
        blocks.push_back(block);
    }
    // This gap comes before the terms strip or, without one, before the footer. The footer's own 4
    // pt gap then makes 8 + 4 = 12 pt above its text, against 4 pt when it follows the strip.
    blocks.push_back(PdfGap::vertical(8));
    if (sections.terms) blocks.push_back(sections.terms);
    blocks.push_back(sections.footer);
    return PdfDocumentWriter(name).write(blocks);
}

// A code that is not blank settles the line without a look at stateName: "32" with the name "Goa"
// prints Kerala and 32.
std::optional<QString> ClassicPage::placeOfSupplyLine(const std::optional<std::string>& placeOfSupply,
                                                      const std::optional<std::string>& stateName) const {
    const std::string code = classicPageTrimmed(placeOfSupply);
    // The code decides the tax, so the name printed is always its state's: the party's copy of a
    // state may be another one (billed in Goa, delivered in Kerala). Only a document without a code
    // of its own is supplied in the state it names, else in the company's.
    std::optional<StateCode> state;
    if (code.empty()) {
        std::string named = classicPageTrimmed(stateName);
        // The company's state stands in only for a blank name. A name that matches no state does
        // not fall back to it; the lookup then gives nothing and no line is returned.
        if (named.empty() && company_) named = classicPageTrimmed(company_->companyState);
        state = StateCode::fromLabel(named);
    } else {
        state = StateCode::fromCode(code);
    }
    if (state) return QString::fromStdString("Place Of Supply: " + std::string(state->label()) + " (" + state->codeText() + ")");
    // A code no state has is printed as it stands rather than under a state it is not.
    if (!code.empty()) return QString::fromStdString("Place Of Supply: " + code);
    return std::nullopt;
}

}  // namespace qv
