/*
 * Exercises the layout engine with small made-up documents: text, table, row and QR blocks go into
 * a PdfDocumentWriter, and a PdfProbe reads the bytes back through external tools. The tests cover
 * page breaks between table rows and inside one block, a QR code that can be scanned, and the
 * failure to load a font. They share the font family that SetUp loads and that style puts into
 * each text.
 */
#include "PdfTestSupport.h"
#include "pdf/layout/PdfBox.h"
#include "pdf/layout/PdfColumn.h"
#include "pdf/layout/PdfDocumentWriter.h"
#include "pdf/layout/PdfFont.h"
#include "pdf/layout/PdfQrCode.h"
#include "pdf/layout/PdfRow.h"
#include "pdf/layout/PdfTable.h"
#include "pdf/layout/PdfText.h"

#include "base/AppError.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class PdfDocumentWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object must exist before a font is loaded, so this call comes first.
        ensurePdfTestApp();
        family = PdfFont::load();
    }

    PdfTextStyle style(qreal size = 9) const {
        PdfTextStyle s;
        s.family = family;
        s.size = size;
        return s;
    }
    PdfBlockPtr cell(const QString& text) const { return PdfBox::padded(PdfText::make(text, style()), {6, 6, 6, 6}); }

    QString family;
};

TEST_F(PdfDocumentWriterTest, LongTableFlowsOntoFurtherPagesWithItsHeadingAndEveryRowOnce) {
    QV_REQUIRE_TOOL("pdftotext");
    PdfTable table({PdfTable::Width::flex(0.6), PdfTable::Width::flex(3.2), PdfTable::Width::points(90)},
                   {0.5, QColor("#BDBDBD")}, 1);
    table.addRow({{cell("Sr No"), cell("Item Description"), cell("Line Total")}, QColor("#008080")});
    for (int i = 1; i <= 150; ++i) {
        // Padded to three digits, so that Widget-001 is not part of another name; Widget-1 would
        // also be counted in Widget-10.
        table.addRow({{cell(QString::number(i)), cell(QString("Widget-%1").arg(i, 3, 10, QChar('0'))),
                       cell(QString("₹%1.00").arg(i * 10))}});
    }
    const QByteArray pdf = PdfDocumentWriter("Test").write(
        {PdfText::make("Heading above the table", style(20)), table.done(), PdfText::make("Closing line", style(12))});

    PdfProbe probe(pdf);
    const int pages = probe.pageCount();
    ASSERT_GE(pages, 3);
    const std::string text = probe.text();
    for (int i = 1; i <= 150; ++i) {
        const std::string name = QString("Widget-%1").arg(i, 3, 10, QChar('0')).toStdString();
        EXPECT_EQ(countOf(text, name), 1) << name;
    }
    // As many headings as pages means the heading row is drawn again after each break and is not
    // doubled on any page.
    EXPECT_EQ(countOf(text, "Item Description"), pages);
    EXPECT_EQ(countOf(text, "Closing line"), 1);
    // The last row's price, 150 × 10, which also shows that the rupee sign comes back as text.
    EXPECT_NE(text.find("₹1500.00"), std::string::npos);
    // The face is embedded, so the rupee sign prints wherever the file is opened.
    QV_REQUIRE_TOOL("pdffonts");
    EXPECT_TRUE(probe.onlyEmbeddedNotoSans()) << probe.fonts();
}

TEST_F(PdfDocumentWriterTest, BlockTallerThanAPageContinuesOnTheNextPages) {
    QV_REQUIRE_TOOL("pdftotext");
    QStringList paragraphs;
    // All 120 lines go into a single text block, so the page break has to fall inside it and not
    // between blocks.
    for (int i = 1; i <= 120; ++i) paragraphs << QString("Condition %1 applies to every order.").arg(i);
    PdfProbe probe(PdfDocumentWriter().write({PdfText::make(paragraphs.join('\n'), style(12))}));
    EXPECT_GE(probe.pageCount(), 2);
    const std::string text = probe.text();
    // First, middle and last line stand for the rest. The word after the number keeps Condition 1
    // from matching Condition 10.
    for (int i : {1, 60, 120}) {
        EXPECT_NE(text.find("Condition " + std::to_string(i) + " applies"), std::string::npos) << i;
    }
}

TEST_F(PdfDocumentWriterTest, QrCodeDecodesToItsText) {
    QV_REQUIRE_TOOL("pdftoppm");
    QV_REQUIRE_TOOL("zbarimg");
    // The separators and the %20 must come back as written; a payload that was decoded or escaped
    // again would differ.
    const std::string payload = "upi://pay?pa=shop@upi&pn=Shree%20Traders&cu=INR";
    PdfRow row;
    row.add(PdfText::make("Pay by UPI", style(10)), 1).add(PdfBox::padded(std::make_shared<PdfQrCode>(payload, 90), {8, 0, 8, 0}));
    PdfProbe probe(PdfDocumentWriter().write({row.done()}));
    // Comparing the whole list also fails when a second code is found.
    EXPECT_EQ(probe.qrCodes(), std::vector<std::string>{payload});
}

TEST_F(PdfDocumentWriterTest, MissingFontAssetFailsWithItsPath) {
    // The path is set on the class and not on an object, so it would stay in force for later
    // tests; it is replaced at the end and a fresh load shows that fonts work again.
    PdfFont::setAssetPath("/nonexistent/NotoSans-Regular.ttf");
    EXPECT_THROW(
        {
            try {
                PdfFont::load();
            } catch (const AppError& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/NotoSans-Regular.ttf"), std::string::npos);
                // Thrown on after the message is checked, so that the outer macro still sees the
                // exception and its type.
                throw;
            }
        },
        AppError);
    PdfFont::setAssetPath({});
    EXPECT_FALSE(PdfFont::load().isEmpty());
}

}  // namespace
}  // namespace qv::test
