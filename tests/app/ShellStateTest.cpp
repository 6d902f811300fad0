/*
 * Checks the decision logic behind the shell, the company form and the stock display by calling
 * static functions directly, with no window or event loop. Selection results are compared as list
 * indexes and display results as exact text, so a change of wording or menu order fails here too.
 * The tests share no state and can run in any order. Only the image test touches the disk, inside
 * a temporary folder that it makes for itself.
 */
#include "app/common/StockText.h"
#include "app/company/CompanyForm.h"
#include "app/shell/MenuBarLayoutState.h"
#include "app/shell/SidebarMenu.h"
#include "base/AppError.h"
#include "base/Uuid.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using qv::Company;
using qv::Json;
using qv::MenuBarLayoutState;

Company shellCompany(const std::string& id) {
    Company c;
    c.companyId = id;
    c.companyName = "Company " + id;
    return c;
}

TEST(MenuBarLayoutStateTest, ChoosesTheCompanyToOpen) {
    const std::vector<Company> list{shellCompany("a"), shellCompany("b"), shellCompany("c")};
    // The stored value is a whole company serialised as JSON, not a bare id.
    const std::string storedB = shellCompany("b").toJson().dump();
    struct Case {
        const char* name;
        std::string selected, received;
        std::optional<std::string> stored;
        int expected;
    };
    // The rows fix the precedence: the current selection beats the received id, which beats the
    // stored company. A received id that is not listed goes straight to the first entry without
    // trying the stored one: "zz" with b stored gives 0, not 1.
    const Case cases[] = {
        {"reload keeps the selection", "c", "b", storedB, 2},
        {"received id", "", "b", std::nullopt, 1},
        {"received id unknown: first", "", "zz", storedB, 0},
        {"stored current company", "", "", storedB, 1},
        {"stored text not JSON: first", "", "", std::string("{not json"), 0},
        {"stored company gone: first", "", "", shellCompany("gone").toJson().dump(), 0},
        {"nothing known: first", "", "", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuBarLayoutState::chooseCompany(list, c.selected, c.received, c.stored), c.expected) << c.name;
    }
    // An empty list gives -1, so a caller has to check the result before using it as an index.
    EXPECT_EQ(MenuBarLayoutState::chooseCompany({}, "", "a", std::nullopt), -1);
}

TEST(MenuBarLayoutStateTest, ChoosesTheNewestOpenYearAndLabelsEntries) {
    const Json closedNew{{"fy_id", "y3"}, {"status", "CLOSED"}, {"fy_label", "FY 2026-27"}};
    const Json openMid{{"fy_id", "y2"}, {"status", "OPEN"}, {"fy_label", "FY 2025-26"}};
    const Json openOld{{"fy_id", "y1"}, {"status", "OPEN"}, {"fy_label", "FY 2024-25"}};
    // These years carry no dates, so list order decides: the closed year at 0 is skipped and the
    // first open one, at 1, wins over the older open one at 2.
    EXPECT_EQ(MenuBarLayoutState::chooseYear({closedNew, openMid, openOld}, 0), 1);
    // With no open year the first entry is taken, closed or not.
    EXPECT_EQ(MenuBarLayoutState::chooseYear({closedNew, Json{{"status", "CLOSED"}}}, 0), 0);
    EXPECT_EQ(MenuBarLayoutState::chooseYear({}, 0), -1);
    // From 1 March the next year is open too; the year holding today is still the one selected.
    const Json openNext{{"fy_id", "y4"}, {"status", "OPEN"}, {"start_date", 2000}, {"end_date", 2999}};
    const Json openToday{{"fy_id", "y3"}, {"status", "OPEN"}, {"start_date", 1000}, {"end_date", 1999}};
    // 1500 lies within 1000 to 1999, so index 1 wins although an open year stands before it.
    EXPECT_EQ(MenuBarLayoutState::chooseYear({openNext, openToday}, 1500), 1);
    // The start date itself belongs to the year: 2000 already selects the entry that starts at
    // 2000.
    EXPECT_EQ(MenuBarLayoutState::chooseYear({openNext, openToday}, 2000), 0);
    // Years read again keep the user's choice while it is listed, closed or not.
    EXPECT_EQ(MenuBarLayoutState::chooseYear({openNext, closedNew}, 1500, "y3"), 1);
    // A remembered id that is no longer listed is ignored and the date rule decides again.
    EXPECT_EQ(MenuBarLayoutState::chooseYear({openNext, openToday}, 1500, "gone"), 1);
    EXPECT_EQ(MenuBarLayoutState::yearEntryText(openOld).toStdString(), "FY 2024-25 - OPEN");
    // An empty status and a missing one both drop the " - " separator as well.
    EXPECT_EQ(MenuBarLayoutState::yearEntryText(Json{{"fy_label", "FY 2023-24"}, {"status", ""}}).toStdString(), "FY 2023-24");
    EXPECT_EQ(MenuBarLayoutState::yearEntryText(Json{{"fy_label", "FY 2023-24"}}).toStdString(), "FY 2023-24");
}

TEST(SidebarMenuTest, SearchFiltersEntriesAndGroups) {
    // Flattens the filtered tree into one list, with children indented by two spaces, so a single
    // comparison checks order and nesting together.
    auto labels = [](const QString& search) {
        std::vector<std::string> out;
        for (const qv::MenuNode& node : qv::SidebarMenu::filtered(search)) {
            out.push_back(node.label.toStdString());
            for (const qv::MenuNode& child : node.children) out.push_back("  " + child.label.toStdString());
        }
        return out;
    };
    using V = std::vector<std::string>;
    // The parentheses around V{...} are needed: without them the preprocessor would split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(labels("order"), (V{"Sale", "  Sale Order", "Purchase", "  Purchase Order"}));
    EXPECT_EQ(labels("  DASH  "), (V{"Dashboard"}));
    EXPECT_EQ(labels("credit"), (V{"Sale", "  Sale Return\n(Credit Note)"}));
    // The label has a line break between "Return" and "(Credit", so a search with a space there
    // finds nothing.
    EXPECT_EQ(labels("return (credit"), V{});
    // A group shown for its title alone lists no children.
    EXPECT_EQ(labels("cash"), (V{"Cash And Bank", "  Cash In Hand"}));
    EXPECT_EQ(labels("and bank"), (V{"Cash And Bank"}));
    EXPECT_EQ(labels("").size(), 22U);  // 5 entries, 4 groups, 13 children
}

TEST(CompanyFormTest, NameRulesStateOffersAndTrimmedDetails) {
    using qv::CompanyForm;
    EXPECT_EQ(CompanyForm::nameError("   ").toStdString(), "Field cannot be empty");
    // Length is counted after trimming: " ab " is four characters long but counts as two.
    EXPECT_EQ(CompanyForm::nameError(" ab ").toStdString(), "Minimum 3 characters required");
    EXPECT_TRUE(CompanyForm::nameError("abc").isEmpty());
    // An empty search offers no states, whereas an empty menu search lists everything.
    EXPECT_TRUE(CompanyForm::stateOffers("").isEmpty());
    EXPECT_TRUE(CompanyForm::stateOffers("MAHA").contains("Maharashtra"));
    EXPECT_GE(CompanyForm::stateOffers("pradesh").size(), 4);

    qv::CompanyFormValues values;
    values.name = "  Asha Traders ";
    values.gstin = " 27aaaaa0000a1z2 ";
    values.state = "Maharashtra";
    const Json details = CompanyForm::createDetails(values);
    EXPECT_EQ(details["company_name"], "Asha Traders");
    EXPECT_EQ(details["gstin"], "27aaaaa0000a1z2");  // kept in the case typed
    // A logo that was never set is written as JSON null, not as an empty string.
    EXPECT_TRUE(details["logo_path"].is_null());
    EXPECT_EQ(CompanyForm::changes(values).companyState, std::optional<std::string>("Maharashtra"));
}

TEST(CompanyFormTest, ImagesAreStoredAsRealPngAndNonImagesRefused) {
    // The random part of the name keeps runs that share the temporary directory apart.
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("images-" + qv::Uuid::randomV4());
    std::filesystem::create_directories(folder);
    const auto jpeg = folder / "logo.jpg";
    // The source is a real JPEG, so merely copying it under a .png name would fail the signature
    // check below.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(jpeg.string()), "JPG"));
    const std::string stored = qv::CompanyForm::saveImageToApp(jpeg, folder / "store", "company_logo_1.png");
    std::ifstream in(stored, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the skipped
    // first character.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    const auto text = folder / "notes.png";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below. Its .png name means the refusal has to come from the content.
    std::ofstream(text) << "not an image";
    try {
        qv::CompanyForm::saveImageToApp(text, folder / "store", "company_logo_2.png");
        FAIL() << "a text file was stored as an image";
    } catch (const qv::AppError& e) {
        EXPECT_STREQ(e.what(), "Invalid image");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST(StockTextTest, SplitsStockIntoWholePacksAndTheOpenRest) {
    struct Case {
        const char* quantity;
        int packSize;
        const char* packUnit;
        QStringList expected;
    };
    // The total always comes first, then whole packs, then the open rest, and a part that is zero
    // is left out: 25 in packs of 12 is 2 BOX and 1 open, 24 has no open line, and 5 has no BOX
    // line. A pack size of 0 or an empty pack unit leaves just the total.
    const Case cases[] = {
        {"25", 12, "BOX", {"25 PCS", "2 BOX", "1 PCS (Open)"}},
        {"24", 12, "BOX", {"24 PCS", "2 BOX"}},
        {"5", 12, "BOX", {"5 PCS", "5 PCS (Open)"}},
        {"12.5", 12, "BOX", {"12.5 PCS", "1 BOX", "0.5 PCS (Open)"}},
        {"25", 0, "BOX", {"25 PCS"}},
        {"25", 12, "", {"25 PCS"}},
        {"25", 1, "PCS", {"25 PCS"}},  // the pack unit is the base unit
        {"0", 12, "BOX", {"0 PCS"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::StockText::lines(qv::Decimal::parseOrThrow(c.quantity), "PCS", c.packSize, c.packUnit), c.expected)
            << c.quantity << " / " << c.packSize;
    }
    // 25 in packs of 12 makes three lines, so the HTML form must contain a break.
    EXPECT_TRUE(qv::StockText::html(qv::Decimal::fromInt(25), "PCS", 12, "BOX").contains("<br>"));
}

}  // namespace
