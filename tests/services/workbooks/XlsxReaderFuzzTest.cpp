/*
 * Feeds 2,400 damaged workbooks to the reader and accepts two endings: a normal read or an
 * AppError with a readable message. A hand-made seed workbook is damaged in two ways, first in its
 * zip bytes and then in the XML of one part inside an intact zip. One random generator with a
 * fixed seed drives both loops, so adding or moving a draw changes every later try.
 */
#include "services/workbooks/XlsxReader.h"

#include "base/AppError.h"
#include "services/workbooks/HandMadeXlsx.h"

#include <gtest/gtest.h>

#include <random>

namespace qv {
namespace {

using test::HandMadeXlsx;

// Small caps keep each try cheap; the point is that no input gets past the reader's checks.
XlsxReadLimits fuzzLimits() {
    // 500 rows of 64 columns would make 32,000 cells, so the cap of 5,000 cells can be reached
    // without breaking the row or column cap.
    XlsxReadLimits limits;
    limits.maxPartBytes = 256 << 10;
    limits.maxRows = 500;
    limits.maxColumns = 64;
    limits.maxCells = 5000;
    limits.maxSharedStrings = 500;
    return limits;
}

// Packs many cell kinds into three rows, so that mutations hit many paths of the reader: shared,
// inline and boolean cells, text runs, a phonetic hint, date and time styles, a formula and a gap
// at B3.
HandMadeXlsx fuzzSeed() {
    HandMadeXlsx book;
    book.sharedStrings = R"(<si><t>Item Name</t></si><si><r><t>Ri</t></r><r><t>ce</t></r><rPh><t>x</t></rPh></si>)";
    book.styles = R"(<numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>)"
                  R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="20"/></cellXfs>)";
    book.sheetData = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                     R"(<row r="2"><c r="A2" s="1"><v>45453</v></c><c r="B2" s="2"><v>0.5</v></c>)"
                     R"(<c r="C2" t="b"><v>1</v></c><c r="D2"><f>A2+1</f><v>2</v></c></row>)"
                     R"(<row r="3"><c r="A3" t="inlineStr"><is><t>inline</t></is></c><c r="C3"><v>12.5</v></c></row>)";
    return book;
}

// Fails the test when the reader gives up in any other way than a readable AppError.
void readExpectingOnlyClearErrors(const QByteArray& bytes, int& failures) {
    try {
        // The rows are dropped, because a damaged file that still reads is an accepted result.
        XlsxReader::readFirstSheet(bytes, fuzzLimits());
    } catch (const AppError& error) {
        ++failures;
        // A fatal assertion leaves just this helper, which is why the loops in the test ask
        // HasFatalFailure after each call.
        ASSERT_GT(std::string(error.what()).size(), 10u);
    } catch (const std::exception& error) {
        FAIL() << "not a clear error: " << error.what();
    }
}

std::string mutateText(std::string text, std::mt19937& random) {
    static const std::string alphabet = "<>/=\"'&;#x0123456789ABZrcvtsf \n:-.";
    const int edits = 1 + static_cast<int>(random() % 4);
    // An erase can empty the text, and the modulo by its size would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 4) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 12); break;
            case 2: text.insert(at, text.substr(random() % text.size(), 1 + random() % 24)); break;
            default: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        }
    }
    return text;
}

// Overwrites 1 to 8 bytes, cuts the end off, or inserts a run of 1 to 16 equal bytes. The input
// must not be empty, since positions are taken modulo its size.
QByteArray mutateBytes(QByteArray bytes, std::mt19937& random) {
    switch (random() % 3) {
        case 0:
            for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips) {
                bytes[static_cast<qsizetype>(random() % bytes.size())] = static_cast<char>(random());
            }
            break;
        case 1: bytes.truncate(static_cast<qsizetype>(random() % bytes.size())); break;
        default:
            bytes.insert(static_cast<qsizetype>(random() % bytes.size()),
                         QByteArray(1 + static_cast<int>(random() % 16), static_cast<char>(random())));
    }
    return bytes;
}

TEST(XlsxReaderFuzzTest, MutatedWorkbooksNeverGetPastAClearError) {
    std::mt19937 random(20241214);
    const HandMadeXlsx seed = fuzzSeed();
    const QByteArray seedBytes = seed.bytes();
    int failures = 0;
    int tries = 0;

    // Damaged zips: flipped, cut and padded bytes.
    for (int i = 0; i < 1200; ++i, ++tries) {
        readExpectingOnlyClearErrors(mutateBytes(seedBytes, random), failures);
        if (HasFatalFailure()) return;
    }
    // Sound zips around damaged XML: one part at a time, so the reader gets deep into each.
    const auto parts = seed.parts();
    for (int i = 0; i < 1200; ++i, ++tries) {
        // Starts from a fresh copy each time, so damage doesn't pile up from one try to the next.
        auto mutated = parts;
        auto& part = mutated[random() % mutated.size()].second;
        part = mutateText(part, random);
        readExpectingOnlyClearErrors(HandMadeXlsx::zipOf(mutated, false), failures);
        if (HasFatalFailure()) return;
    }
    // Most tries must fail, or the mutations were too gentle to test anything.
    EXPECT_GT(failures, tries / 4);
}

}  // namespace
}  // namespace qv
