/*
 * Drives the e-document bar's state and the transport dialog's checks through tables of cases. The
 * bar tests hand rows to a fresh state with apply(), set its busy flags and read back the label,
 * look, area and menu. The transport tests call the checks directly and compare the message, where
 * no message means the entry is accepted. A fixed clock is installed around each test, so the ages
 * of the rows are exact.
 */
#include "base/Clock.h"
#include "base/LocalTime.h"
#include "services/edocuments/EDocumentBarState.h"
#include "services/edocuments/TransportChecks.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr std::int64_t kBarHourMs = 60LL * 60 * 1000;

class EDocumentBarStateTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    // The installed pointer leads to a member of the fixture, so it is cleared here, before the
    // fixture and its clock are destroyed.
    void TearDown() override { Clock::install(nullptr); }
    FixedClock clock{LocalTime::at(2026, 12, 10, 15, 0)};
};

// The status decides, not the presence of an IRN: a FAILED row that holds one still offers to
// generate. While a cancellation runs, the label and the red look stay and only the button is
// disabled.
TEST_F(EDocumentBarStateTest, TheEInvoiceButtonFollowsTheRowAndItsCancelWindow) {
    using Look = EDocumentBarState::Look;
    struct Case {
        const char* name;
        std::optional<Json> row;
        bool busy;
        const char* label;
        bool enabled;
        Look look;
    };
    const std::int64_t now = clock.nowMs();
    // The cancel window is open at 23 hours and shut at exactly 24, that is 24 * 3,600,000 =
    // 86,400,000 ms after the acknowledgement. A generated row with no acknowledgement date counts
    // as expired, not as cancellable.
    const Case cases[] = {
        {"no row", std::nullopt, false, "Generate E-Invoice", true, Look::Plain},
        {"running", std::nullopt, true, "Generating...", false, Look::Plain},
        {"failed row", Json{{"status", "FAILED"}, {"irn", "x"}}, false, "Generate E-Invoice", true, Look::Plain},
        {"23 hours", Json{{"status", "GENERATED"}, {"ack_date", now - 23 * kBarHourMs}}, false, "Cancel E-Invoice", true,
         Look::Red},
        {"23 hours, cancelling", Json{{"status", "GENERATED"}, {"ack_date", now - 23 * kBarHourMs}}, true,
         "Cancel E-Invoice", false, Look::Red},
        {"24 hours", Json{{"status", "GENERATED"}, {"ack_date", now - 24 * kBarHourMs}}, false, "Cancel Expired", false,
         Look::Grey},
        {"no ack date", Json{{"status", "GENERATED"}}, false, "Cancel Expired", false, Look::Grey},
        {"cancelled", Json{{"status", "CANCELLED"}, {"ack_date", now}}, false, "IRN Cancelled", false, Look::Grey},
    };
    for (const Case& c : cases) {
        EDocumentBarState state;
        state.apply({c.row, std::nullopt});
        state.irnBusy = c.busy;
        const EDocumentBarState::IrnButton button = state.irnButton();
        EXPECT_EQ(button.label, c.label) << c.name;
        EXPECT_EQ(button.enabled, c.enabled) << c.name;
        EXPECT_EQ(button.look, c.look) << c.name;
    }
}

TEST_F(EDocumentBarStateTest, TheEwayBillAreaFollowsTheNewestRowAndItsOwnFlags) {
    using Area = EDocumentBarState::EwbArea;
    struct Case {
        std::optional<std::string> status;
        Area area;
        const char* generateLabel;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> all = {"Cancel E-Way Bill", "Extend Validity", "Update Transport", "View E-Way Bill"};
    // Starting at begin() + 1 drops only "Cancel E-Way Bill", so just a GENERATED bill may be
    // cancelled. The entries are compared even where the area shows no menu, and a status with no
    // area of its own, here UPDATED, gives Empty.
    const Case cases[] = {
        {std::nullopt, Area::Generate, "Generate E-Way Bill", {all.begin() + 1, all.end()}},
        {"GENERATED", Area::Menu, "Generate E-Way Bill", all},
        {"EXPIRED", Area::Menu, "Generate E-Way Bill", {all.begin() + 1, all.end()}},
        {"CANCELLED", Area::Generate, "Generate Fresh E-Way Bill", {all.begin() + 1, all.end()}},
        {"UPDATED", Area::Empty, "Generate E-Way Bill", {all.begin() + 1, all.end()}},
    };
    for (const Case& c : cases) {
        EDocumentBarState state;
        state.apply({std::nullopt, c.status ? std::optional<Json>(Json{{"status", *c.status}}) : std::nullopt});
        const std::string name = c.status.value_or("none");
        EXPECT_EQ(state.ewbArea(), c.area) << name;
        EXPECT_EQ(state.generateLabel(), c.generateLabel) << name;
        EXPECT_EQ(state.menuEntries(), c.entries) << name;
        // Any e-way bill action running shows only the progress; an IRN action does not.
        state.irnBusy = true;
        EXPECT_EQ(state.ewbArea(), c.area) << name;
        // Set while irnBusy still stands; Busy then wins over whatever area the status would give.
        state.extendingEwb = true;
        EXPECT_EQ(state.ewbArea(), Area::Busy) << name;
    }
}

TEST_F(EDocumentBarStateTest, TheTransportDialogAcceptsOnlyAUsableEntry) {
    struct Case {
        const char* name;
        TransportInput input;
        std::optional<std::string> message;
    };
    // Starts from a distance that passes, so a case fails only for what it changes itself. No mode
    // is set, and such an input is judged as road.
    const auto with = [](auto change) {
        TransportInput input;
        input.transDistance = 50;
        change(input);
        return input;
    };
    // Text that is not a whole number, "12.5" or "ten", ends in the distance message and is not
    // rounded. On road a transporter ID is enough alone, but once a vehicle is named its type is
    // needed too, even with the transporter given.
    const Case cases[] = {
        {"no distance", with([](TransportInput& t) { t.transDistance = TransportChecks::wholeKilometres("12.5"); }),
         "Distance must be greater than 0"},
        {"letters", with([](TransportInput& t) { t.transDistance = TransportChecks::wholeKilometres("ten"); }),
         "Distance must be greater than 0"},
        {"road, nothing", with([](TransportInput&) {}), "Either Vehicle No or Transporter ID is required"},
        {"road, transporter", with([](TransportInput& t) { t.transporterId = "29AABCT1332L1ZA"; }), std::nullopt},
        {"road, vehicle without type",
         with([](TransportInput& t) {
             t.vehicleNo = "MH12AB1234";
             t.transporterId = "29AABCT1332L1ZA";
         }),
         "Vehicle type is required"},
        {"road, vehicle and type",
         with([](TransportInput& t) {
             t.vehicleNo = "MH12AB1234";
             t.vehicleType = "R";
         }),
         std::nullopt},
        {"rail without date",
         with([](TransportInput& t) {
             t.transMode = "2";
             t.transDocNo = "RR-1";
         }),
         "Transport document number and date required"},
        {"rail with both",
         with([](TransportInput& t) {
             t.transMode = "2";
             t.transDocNo = "RR-1";
             // Zero is a date that has been set: the check asks whether there is a value, not
             // whether it is above zero.
             t.transDocDate = 0;
         }),
         std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TransportChecks::validateEwbTransport(c.input), c.message) << c.name;
    EXPECT_EQ(TransportChecks::wholeKilometres("250"), 250);
    EXPECT_EQ(TransportChecks::docDateCaption(std::nullopt), "Select Transport Doc Date *");
    EXPECT_EQ(TransportChecks::docDateCaption(LocalTime::at(2025, 3, 5)), "Doc Date: 5/3/2025");
}

TEST_F(EDocumentBarStateTest, AVehicleNumberIsARegistrationOrATemporaryNumber) {
    // The letters in the middle may be missing (KA011234) or run to six (MH12ABCDEF1234), but
    // three closing digits are too few and ten too many. Spaces and hyphens are refused, not
    // stripped.
    const std::pair<const char*, bool> cases[] = {
        {"MH12AB1234", true},        {"KA011234", true},     {"DL1C1234", true},  {"TR07A2345BC", true},
        {"MH12ABCDEF1234", true},    {"abc", false},         {"MH1234", false},   {"12MH1234", false},
        {"MH12AB123", false},        {"MH12AB1234567890", false}, {"MH 12 AB 1234", false}, {"MH-12-AB-1234", false},
        {"TR-7A2345", false},
    };
    for (const auto& [number, accepted] : cases) {
        EXPECT_EQ(TransportChecks::isVehicleNumber(number), accepted) << number;
        // Distance and vehicle type are filled in so that the number alone decides, and the dialog
        // must agree with isVehicleNumber().
        TransportInput input;
        input.transDistance = 50;
        input.vehicleNo = number;
        input.vehicleType = "R";
        EXPECT_EQ(TransportChecks::validateEwbTransport(input),
                  accepted ? std::nullopt : std::optional<std::string>("Enter a valid vehicle number"))
            << number;
    }
}

}  // namespace
}  // namespace qv::test
