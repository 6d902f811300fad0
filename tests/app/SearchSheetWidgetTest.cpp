// The item and party pick lists driven with the keyboard, as an editor opens them.
#include "ScreenTestSupport.h"

#include "app/search/ItemSearchSheet.h"
#include "app/search/PartySearchSheet.h"
#include "db/stock/StockBooking.h"

#include <QTreeWidget>

namespace qv::test {
namespace {

// Runs the item and party sheets as modal dialogs over a signed-up company and checks what their
// pick calls return. A pick call holds the test until its dialog closes, so the keyboard script is
// handed to whenModalShows first and runs while the dialog is open. The script copies rows and
// cells into locals of the test, which are checked once the pick has returned. Searches finish
// asynchronously, so settledSheet and typeAndSettle wait on the sheet's state before rows are
// read.
class SearchSheetWidgetTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        books_ = ScreenTestSupport::signUp("sheets", "9100000021");
        host_ = std::make_unique<QWidget>();
        host_->resize(1000, 700);
        host_->show();
    }

    void TearDown() override {
        // The host goes while the base fixture is still up; left to the member's destructor, it
        // would outlive AppTestBase::TearDown.
        host_.reset();
        AppTestBase::TearDown();
    }

    void addItem(const std::string& name, const std::string& code) {
        Item fields;
        fields.companyId = books_.company.companyId;
        fields.itemName = name;
        fields.itemType = "Product";
        fields.itemCode = code;
        fields.baseUnit = "Piece";
        fields.salePrice = 1000;
        fields.gstCategory = "GST_18";
        // Goes with GST_18: the rate is in hundredths of a percent, so 1800 is 18%.
        fields.gstRate = 1800;
        fields.discountType = "AMOUNT";
        StockBooking::insertProduct(Item::create(fields), books_.fyId, "OB/" + code);
    }

    template <typename Sheet>
    static Sheet* settledSheet(QDialog* dialog) {
        auto* sheet = dialog->findChild<Sheet*>();
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile
        // here. Callers get the null and check it themselves.
        EXPECT_NE(sheet, nullptr);
        if (sheet != nullptr) {
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching(); }));
        }
        return sheet;
    }

    // Types `text` into the sheet's field and waits for the rows of that text.
    template <typename Sheet>
    static void typeAndSettle(Sheet* sheet, const QString& text) {
        // The wait below relies on the typing having already put the state into searching;
        // otherwise the old rows would pass for settled ones.
        QTest::keyClicks(sheet->searchField(), text);
        EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching(); }));
    }

    SignedUpCompany books_;
    std::unique_ptr<QWidget> host_;
};

TEST_F(SearchSheetWidgetTest, AnItemIsPickedByTypingArrowingAndEnter) {
    addItem("Blue Pen", "BP-1");
    addItem("Red Pen", "RP-1");
    addItem("Stapler", "ST-1");

    std::string expected;
    QStringList firstRows;
    whenModalShows([&](QDialog* dialog) {
        auto* sheet = settledSheet<ItemSearchSheet>(dialog);
        if (sheet == nullptr) return;
        // Where the platform gives no widget the focus, there is nothing to check, so that passes
        // too.
        EXPECT_TRUE(sheet->searchField()->hasFocus() || !QApplication::focusWidget());
        EXPECT_EQ(sheet->list()->topLevelItemCount(), 3) << "every live item before any typing";
        // Capitals must still match "Blue Pen" and "Red Pen", while "Stapler" drops out: three
        // rows become two.
        typeAndSettle(sheet, QStringLiteral("PEN"));
        for (int i = 0; i < sheet->list()->topLevelItemCount(); ++i) firstRows << sheet->list()->topLevelItem(i)->text(0);
        screenshot(dialog, QStringLiteral("ItemSearchSheet"));
        QTest::keyClick(sheet->searchField(), Qt::Key_Down);
        QTest::keyClick(sheet->searchField(), Qt::Key_Down);  // stays on the last row
        // Row 0 is current after the search, the first Down moves to row 1 and the second changes
        // nothing. Reading the name from the results keeps the test independent of how the two
        // pens are sorted.
        expected = sheet->results().at(1).itemName;
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    });
    const std::optional<Item> picked = ItemSearchSheet::pick(host_.get(), books_.company);
    EXPECT_EQ(firstRows.size(), 2);
    EXPECT_FALSE(firstRows.contains(QStringLiteral("Stapler")));
    ASSERT_TRUE(picked) << "Enter picks and the caller closes the sheet";
    EXPECT_EQ(picked->itemName, expected);
    EXPECT_EQ(picked->salePrice, 1000);
}

TEST_F(SearchSheetWidgetTest, APartyOfTheAskedTypeIsPickedAndEscPicksNothing) {
    ScreenTestSupport::addParty(books_, "Ravi Traders", "Customer", 0, 1);
    ScreenTestSupport::addParty(books_, "Ravi Mills", "Supplier", 0, 2);
    ScreenTestSupport::addParty(books_, "Asha Stores", "Customer", 0, 3);
    // Read back by name, because the script below needs the stored mobile number and the final
    // check needs the id.
    const Party gstParty = PartyRepo::getCustomerByMobileOrGstOrName("", "", "Asha Stores", "Customer",
                                                                     books_.company.companyId)
                               .value();

    QStringList rows;
    QString gstinCell;
    whenModalShows([&](QDialog* dialog) {
        auto* sheet = settledSheet<PartySearchSheet>(dialog);
        if (sheet == nullptr) return;
        // Collected before typing narrows the list, so the type filter is judged on the full
        // customer list.
        for (int i = 0; i < sheet->list()->topLevelItemCount(); ++i) rows << sheet->list()->topLevelItem(i)->text(0);
        // The mobile number finds the party too.
        typeAndSettle(sheet, QString::fromStdString(gstParty.mobile.substr(5)));
        // Only the digits after the first five were typed, so a match inside the number is enough,
        // and it must single out one party.
        ASSERT_EQ(sheet->list()->topLevelItemCount(), 1);
        gstinCell = sheet->list()->topLevelItem(0)->text(2);
        screenshot(dialog, QStringLiteral("PartySearchSheet"));
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    });
    const std::optional<Party> picked = PartySearchSheet::pick(host_.get(), books_.company, std::string("Customer"));
    EXPECT_FALSE(rows.contains(QStringLiteral("Ravi Mills"))) << "a customer sheet lists no supplier";
    EXPECT_TRUE(rows.contains(QStringLiteral("Ravi Traders")));
    EXPECT_EQ(gstinCell, QStringLiteral("-"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->partyId, gstParty.partyId);

    whenModalShows([&](QDialog* dialog) {
        auto* sheet = settledSheet<PartySearchSheet>(dialog);
        if (sheet != nullptr) QTest::keyClick(sheet->searchField(), Qt::Key_Escape);
    });
    EXPECT_FALSE(PartySearchSheet::pick(host_.get(), books_.company, std::nullopt)) << "Esc closes without a pick";
}

}  // namespace
}  // namespace qv::test
