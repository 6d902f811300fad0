#pragma once

#include "base/Json.h"
#include "pdf/layout/PdfBlock.h"
#include "pdf/layout/PdfTable.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigService;
struct Company;

// The text of one party column: the name in 10 pt, then lines in 9 pt.
struct PartyColumnText {
    QString name{};
    std::vector<QString> lines{};

    // Adds a line that has something to say; an empty one would leave a blank gap in the column.
    void addIfAny(const QString& line) {
        if (!line.isEmpty()) lines.push_back(line);
    }
};

// The page blocks of one document, top to bottom; an absent block is left out with its gap.
struct ClassicSections {
    QString title{};
    PdfBlockPtr header{};
    PdfBlockPtr einvoice{};
    PdfBlockPtr parties{};
    PdfBlockPtr items{};
    PdfBlockPtr totals{};
    PdfBlockPtr terms{};
    PdfBlockPtr footer{};
};

// The blocks of the "Classic 1" page that every document writer shares: title bar, header block
// with the company and the meta rows, e-invoice box, party blocks, terms and signature strip and
// footer line. Made once per document: it loads the font and the company's images.
class ClassicPage {
public:
    // Throws AppError when the font asset cannot be loaded.
    ClassicPage(std::uint32_t primaryArgb, const Company* company, const ConfigService& config);

    const QString& family() const { return family_; }
    QColor primary() const { return primary_; }
    QColor contrast() const { return contrast_; }
    const ConfigService& config() const { return config_; }
    const Company* company() const { return company_; }
    // The company's id, "" without a company: what the loaders are given.
    std::string companyId() const;
    // The company's GSTIN is well formed: HSN and tax columns, tax rows, "Tax Invoice".
    bool registered() const;
    QString money(std::int64_t paise) const;

    PdfBlockPtr titleBar(const QString& title) const;
    // Company block and meta rows side by side, their widths in the ratio given.
    PdfBlockPtr headerBlock(bool showLogo, const std::vector<PdfTable::Row>& metaRows, qreal companyWeight,
                            qreal metaWeight) const;
    // The stored e-invoice: IRN, acknowledgement and its QR code, with a 10 pt margin above; none
    // for a row without an IRN.
    PdfBlockPtr eInvoiceBox(const Json& einvoice) const;
    PdfBlockPtr partyBlocks(const PartyColumnText& billing, const PartyColumnText& shipping) const;
    // None when there are neither terms nor a signature to show.
    PdfBlockPtr termsStrip(const QString& terms, bool showSignature) const;
    // A 4 pt gap, then the text centred in footer grey.
    PdfBlockPtr footerLine(const QString& text) const;

    // The document: the title bar and each present block 8 pt apart, but for none between the
    // terms strip and the footer line; `name` is the file's title.
    QByteArray write(const ClassicSections& sections, const QString& name) const;

    // "Place Of Supply: <state> (<code>)": the document's own place of supply with the name of its
    // state; without one, the state `stateName` names (the company's when blank) with its code.
    std::optional<QString> placeOfSupplyLine(const std::optional<std::string>& placeOfSupply,
                                             const std::optional<std::string>& stateName) const;

private:
    QString family_;
    QColor primary_;
    QColor contrast_;
    const Company* company_;
    const ConfigService& config_;
    std::optional<QByteArray> logo_;
    std::optional<QByteArray> signature_;

    PdfBlockPtr companyBlock(bool showLogo) const;
    PdfBlockPtr imageBox(const std::optional<QByteArray>& bytes, qreal width, qreal height,
                         const QString& placeholder, qreal placeholderBorder) const;
};

}  // namespace qv
