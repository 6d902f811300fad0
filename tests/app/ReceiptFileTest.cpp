// The receipt file of a single entry: its name, its writing and the save flow's messages.
#include "app/common/ReceiptFile.h"
#include "app/common/ReceiptSaver.h"
#include "app/common/SnackBar.h"
#include "base/AppError.h"

#include "AppTestBase.h"

#include <QFile>

#include <stdexcept>

namespace qv::test {
namespace {

// Pins how a name part becomes a file name, then runs the whole save with a lambda standing in for
// the folder dialog. The save takes a parent widget, a function that makes the PDF bytes and the
// name part; it renders first, asks for the folder second and writes last. It returns the written
// path, or an empty string when cancelled or failed, and the message is read back from the same
// widget's snack bar.
TEST(ReceiptFileTest, NamePartsLoseEveryCharacterAFileNameCannotHold) {
    const struct {
        const char* namePart;
        const char* fileName;
    } cases[] = {
        {"RV/0001", "receipt_RV_0001.pdf"},
        {"RV 12", "receipt_RV_12.pdf"},
        {R"(a\b/c:d*e?f"g<h>i|j k)", "receipt_a_b_c_d_e_f_g_h_i_j_k.pdf"},
        {"14/03/2026", "receipt_14_03_2026.pdf"},  // a formatted date of the cash book
        {"14 Mar 2026", "receipt_14_Mar_2026.pdf"},
        {"EXP-7.a", "receipt_EXP-7.a.pdf"},        // nothing else changes
        {"", "receipt_.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReceiptFile::path(QStringLiteral("/tmp/out"), QString::fromUtf8(c.namePart)),
                  QStringLiteral("/tmp/out/") + QString::fromUtf8(c.fileName))
            << c.namePart;
    }
}

class ReceiptSaverTest : public AppTestBase {
protected:
    void TearDown() override {
        // The picker is static and the tests' lambdas capture locals by reference, so one left
        // installed would outlive what it refers to.
        ReceiptSaver::setFolderPicker({});
        AppTestBase::TearDown();
    }
};

TEST_F(ReceiptSaverTest, WritesOverAnOlderReceiptAndSaysWhere) {
    QWidget screen;
    screen.show();
    const QString folder = QString::fromStdString(dataDir().string());
    ReceiptSaver::setFolderPicker([&](QWidget*) { return folder; });
    const QString expected = folder + QStringLiteral("/receipt_RV_0001.pdf");
    {
        // The inner scope closes the file, flushing the old bytes before the save opens the same
        // path.
        QFile older(expected);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        // These 32 bytes outlast the 8 of the new receipt: without truncation, 24 old ones would
        // trail it.
        older.write("an older and much longer receipt");
    }
    EXPECT_EQ(ReceiptSaver::save(&screen, [] { return QByteArray("%PDF-new"); }, QStringLiteral("RV/0001")), expected);
    QFile written(expected);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-new"));
    EXPECT_EQ(SnackBar::current(&screen), QStringLiteral("Receipt saved successfully\n") + expected);
}

TEST_F(ReceiptSaverTest, NoFolderOrAFailureWritesNothingAndSaysWhy) {
    QWidget screen;
    screen.show();
    bool rendered = false;
    // An empty path is the picker's way of saying cancelled.
    ReceiptSaver::setFolderPicker([](QWidget*) { return QString(); });
    EXPECT_EQ(ReceiptSaver::save(&screen, [&] { rendered = true; return QByteArray("%PDF"); }, "X"), QString());
    EXPECT_TRUE(rendered) << "the PDF is made before the folder is asked for";
    EXPECT_EQ(SnackBar::current(&screen), QStringLiteral("Download cancelled"));

    ReceiptSaver::setFolderPicker([](QWidget*) { return QStringLiteral("/nonexistent/folder"); });
    EXPECT_EQ(ReceiptSaver::save(&screen, [] { return QByteArray("%PDF"); }, "X"), QString());
    // Only the prefix is compared, as the rest depends on the reason for the failure.
    EXPECT_TRUE(SnackBar::current(&screen).startsWith(QStringLiteral("Failed to save receipt: ")));

    bool asked = false;
    ReceiptSaver::setFolderPicker([&](QWidget*) { asked = true; return QStringLiteral("/tmp"); });
    // The return type is spelled out because a lambda that only throws would deduce void.
    EXPECT_EQ(ReceiptSaver::save(&screen, []() -> QByteArray { throw AppError("font missing"); }, "X"), QString());
    EXPECT_FALSE(asked);
    EXPECT_EQ(SnackBar::current(&screen), QStringLiteral("Failed to save receipt: font missing"));
}

}  // namespace
}  // namespace qv::test
