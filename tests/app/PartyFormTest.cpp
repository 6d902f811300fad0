// The party form's and the party list's decisions, without widgets.
#include "app/parties/PartyScreenState.h"
#include "base/DeviceContext.h"
#include "services/parties/PartyForm.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using F = PartyForm::Field;

// Checks, by plain calls and compared answers, the path a party takes from typed text through
// validation and duplicate messages to the stored record and back, and then the paging of the
// party list. The form tests start from the input made here, which fills the eight fields that a
// blank form reports as mandatory and so draws no message itself; a test then changes what it
// needs. The paging test keeps one state object throughout, so each of its steps depends on the
// answers accepted before it.
PartyForm::Input completeInput() {
    PartyForm::Input in = PartyForm::blank("0");
    in.name = "Ravi Traders";
    in.mobile = "9811122233";
    in.billingAddress = in.shippingAddress = "12 MG Road";
    in.billingPincode = in.shippingPincode = "110001";
    // Delhi's GSTIN code is 07, so the 07 numbers used below agree with this state and a 29 one,
    // Karnataka's, does not.
    in.billingState = in.shippingState = "Delhi";
    return in;
}

TEST(PartyFormTest, EachBadInputGetsItsMessageUnderItsField) {
    struct Case {
        const char* what;
        void (*change)(PartyForm::Input&);
        F field;
        const char* message;
    };
    // The three malformed GSTIN rows fail at different points: the first is a character short of
    // 15, the second has A where the format wants Z, the third has the right shape but ends in 5
    // where the check character is 2. The Karnataka number is valid in itself, so only the state
    // can be at fault.
    const Case cases[] = {
        {"blank name", [](PartyForm::Input& in) { in.name = "   "; }, F::Name, "Party is Mandatory"},
        {"blank mobile", [](PartyForm::Input& in) { in.mobile = ""; }, F::Mobile, "Mobile Number is Mandatory"},
        {"letters in mobile", [](PartyForm::Input& in) { in.mobile = "98ab"; }, F::Mobile,
         "Mobile Number must be at most 10 digits"},
        {"wrong GSTIN", [](PartyForm::Input& in) { in.gstin = "07ABCDE1234F1Z"; }, F::Gstin, "Invalid GSTIN format"},
        {"GSTIN with a bad check letter", [](PartyForm::Input& in) { in.gstin = "07ABCDE1234F1A5"; }, F::Gstin,
         "Invalid GSTIN format"},
        {"GSTIN whose last character is not its check character",
         [](PartyForm::Input& in) { in.gstin = "07ABCDE1234F1Z5"; }, F::Gstin, "GSTIN check character is wrong"},
        {"no billing address", [](PartyForm::Input& in) { in.billingAddress = " "; }, F::BillingAddress,
         "Billing Address is Mandatory"},
        {"no shipping address", [](PartyForm::Input& in) { in.shippingAddress = ""; }, F::ShippingAddress,
         "Shipping Address is Mandatory"},
        {"no billing pincode", [](PartyForm::Input& in) { in.billingPincode = ""; }, F::BillingPincode,
         "Billing Pincode is Mandatory"},
        {"no shipping pincode", [](PartyForm::Input& in) { in.shippingPincode = "  "; }, F::ShippingPincode,
         "Shipping Pincode is Mandatory"},
        {"letters after the pincode", [](PartyForm::Input& in) { in.billingPincode = "400001abc"; },
         F::BillingPincode, "Pincode must be 6 digits"},
        {"five-digit shipping pincode", [](PartyForm::Input& in) { in.shippingPincode = "11000"; },
         F::ShippingPincode, "Pincode must be 6 digits"},
        {"a Karnataka GSTIN in Delhi", [](PartyForm::Input& in) { in.gstin = "29ABCDE1234F1ZW"; }, F::Gstin,
         "GSTIN does not match the state"},
        {"no billing state", [](PartyForm::Input& in) { in.billingState.reset(); }, F::BillingState,
         "Billing State is Mandatory"},
        {"no shipping state", [](PartyForm::Input& in) { in.shippingState.reset(); }, F::ShippingState,
         "Shipping State is Mandatory"},
        {"three decimals", [](PartyForm::Input& in) { in.openingBalance = "10.505"; }, F::OpeningBalance,
         "Opening Balance must be an amount like 1500.50"},
        {"negative balance", [](PartyForm::Input& in) { in.openingBalance = "-5"; }, F::OpeningBalance,
         "Opening Balance must be an amount like 1500.50"},
        {"amount too long for the books", [](PartyForm::Input& in) { in.creditLimit = "99999999999999999"; },
         F::CreditLimit, "Credit Limit must be an amount like 1500.50"},
        {"balance a paisa above the ceiling", [](PartyForm::Input& in) { in.openingBalance = "100000000000.01"; },
         F::OpeningBalance, "Amount is too large"},
        {"limit a paisa above the ceiling", [](PartyForm::Input& in) { in.creditLimit = "100000000000.01"; },
         F::CreditLimit, "Amount is too large"},
    };
    // The untouched input has to pass first; otherwise the single message expected below would not
    // prove that the row's own change caused it.
    EXPECT_TRUE(PartyForm::validate(completeInput()).empty());
    // The ceiling itself is still allowed: 100000000000.00 passes, while the rows with one paisa
    // more are refused.
    PartyForm::Input atCeiling = completeInput();
    atCeiling.openingBalance = atCeiling.creditLimit = "100000000000.00";
    EXPECT_TRUE(PartyForm::validate(atCeiling).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartyForm::Input in = completeInput();
        c.change(in);
        const PartyForm::Messages messages = PartyForm::validate(in);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.begin()->first, c.field);
        EXPECT_EQ(messages.begin()->second, c.message);
    }
}

TEST(PartyFormTest, AnEmptyBillingStateIsTakenFromTheGstin) {
    PartyForm::Input in = completeInput();
    in.billingState.reset();
    in.gstin = "29abcde1234f1zw";
    EXPECT_EQ(PartyForm::withStateFromGstin(in).billingState, "Karnataka");
    // The shipping state is still Delhi here, so passing shows that the GSTIN is held against the
    // billing state, not the shipping one.
    EXPECT_TRUE(PartyForm::validate(PartyForm::withStateFromGstin(in)).empty());
    in.billingState = "Delhi";
    EXPECT_EQ(PartyForm::withStateFromGstin(in).billingState, "Delhi") << "a chosen state is kept, and then refused";
    in.billingState.reset();
    // One character short: the leading 29 alone is not enough to name a state.
    in.gstin = "29abcde1234f1z";
    EXPECT_FALSE(PartyForm::withStateFromGstin(in).billingState) << "no state from a GSTIN that is not one";
}

TEST(PartyFormTest, AcceptedInputsAndEveryMessageAtOnce) {
    for (const char* gstin : {"", "  ", "07ABCDE1234F1Z2", "07abcde1234f1z2"}) {
        PartyForm::Input in = completeInput();
        in.gstin = gstin;
        EXPECT_TRUE(PartyForm::validate(in).empty()) << "GSTIN '" << gstin << "'";
    }
    for (const char* amount : {"", "0", "1500.5", "1500.50", "7."}) {
        PartyForm::Input in = completeInput();
        in.openingBalance = in.creditLimit = amount;
        EXPECT_TRUE(PartyForm::validate(in).empty()) << "amount '" << amount << "'";
    }
    PartyForm::Input short10 = completeInput();
    short10.mobile = "98111";
    EXPECT_TRUE(PartyForm::validate(short10).empty()) << "a mobile of fewer than 10 digits is accepted";

    // Name and mobile, then address, pincode and state for both billing and shipping: 2 + 2 x 3 =
    // 8.
    EXPECT_EQ(PartyForm::validate(PartyForm::blank("0")).size(), 8u) << "an untouched form shows every mandatory message";
}

TEST(PartyFormTest, DuplicateMessagesFollowNameThenMobileThenGstin) {
    Party stored;
    stored.partyName = "Ravi Traders";
    stored.mobile = "9811122233";
    stored.gstin = "07ABCDE1234F1Z2";
    struct Case {
        std::string name, mobile;
        F field;
        const char* message;
    };
    // The same GSTIN is entered for each row and matches the stored one, so a row that reports
    // name or mobile shows that field winning over a GSTIN that clashes too.
    const Case cases[] = {
        {"Ravi Traders", "9000000000", F::Name, "Party already exists"},
        {"Other Name", "9811122233", F::Mobile, "Mobile already exists"},
        {"Other Name", "9000000000", F::Gstin, "GSTIN already exists"},
        {"ravi traders", "9000000000", F::Gstin, "GSTIN already exists"},  // the name compares exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PartyForm::Input in = completeInput();
        in.name = c.name;
        in.mobile = c.mobile;
        in.gstin = "07ABCDE1234F1Z2";
        const PartyForm::Messages messages = PartyForm::validate(in, PartyForm::duplicateOf(in, stored));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.begin()->first, c.field);
        EXPECT_EQ(messages.begin()->second, c.message);
    }
    EXPECT_EQ(PartyForm::restoreQuestion(stored),
              "This party with 9811122233 AND 07ABCDE1234F1Z2 exists but is inactive.Do you want to restore it?");
    stored.gstin.reset();
    EXPECT_EQ(PartyForm::restoreQuestion(stored),
              "This party with 9811122233 AND  exists but is inactive.Do you want to restore it?");
}

TEST(PartyFormTest, BuildsTheStoredPartyAndKeepsWhatAnEditMayNotChange) {
    DeviceContext::setDeviceId("this-pc");
    PartyForm::Input in = completeInput();
    in.name = "  Ravi Traders ";
    in.gstin = " 07abcde1234f1z2 ";
    in.supplier = true;
    in.openingBalance = "1500.50";
    in.creditLimit = "";
    in.additionalFields = {{"Route", "North"}, {"Agent", "Mohan"}};
    // No stored party is passed, so this is a creation: a new id, sync version 1 and no account
    // yet. The typed 1500.50 becomes 150050 paise, and the empty credit limit becomes 0.
    const Party created = PartyForm::build(in, "c1", std::nullopt);
    EXPECT_FALSE(created.partyId.empty());
    EXPECT_EQ(created.partyName, "Ravi Traders");
    EXPECT_EQ(created.gstin, "07abcde1234f1z2") << "the GSTIN keeps the case typed";
    EXPECT_EQ(created.partyType, "Supplier");
    EXPECT_EQ(created.openingBalance, 150050);
    EXPECT_EQ(created.creditLimit, 0);
    EXPECT_EQ(created.syncVersion, 1);
    EXPECT_EQ(created.deviceId, "this-pc");
    EXPECT_FALSE(created.accountId.has_value());
    // The extra fields are kept as JSON text, so they must survive the way there and back. An
    // empty list is written as [], and unreadable text gives an empty list instead of an error.
    EXPECT_EQ(PartyForm::parseAdditionalFields(created.additionalFields), in.additionalFields);
    EXPECT_EQ(PartyForm::additionalFieldsJson({}), "[]");
    EXPECT_TRUE(PartyForm::parseAdditionalFields(std::string("not json")).empty());

    Party stored = created;
    stored.accountId = "acc-1";
    stored.syncVersion = 4;
    stored.deviceId = "other-pc";
    PartyForm::Input edit = PartyForm::fromParty(stored, "0");
    EXPECT_EQ(edit.openingBalance, "1500.50");
    EXPECT_EQ(edit.additionalFields, in.additionalFields);
    EXPECT_FALSE(PartyForm::openingBalanceEditable(stored)) << "a booked opening balance stays";
    // Two of these three changes must not stick: the type and the 99, which would have been 9900
    // paise, are taken from the stored party instead.
    edit.supplier = false;
    edit.openingBalance = "99";
    edit.name = "Ravi & Sons";
    const Party edited = PartyForm::build(edit, "c1", stored);
    EXPECT_EQ(edited.partyId, stored.partyId);
    EXPECT_EQ(edited.partyType, "Supplier") << "an edit never changes the type";
    EXPECT_EQ(edited.openingBalance, 150050);
    EXPECT_EQ(edited.accountId, "acc-1");
    EXPECT_EQ(edited.createdAt, stored.createdAt);
    EXPECT_EQ(edited.syncVersion, 4) << "the repository raises the version as it writes";
    // The device is not among the kept values: other-pc gives way to the machine that made the
    // edit.
    EXPECT_EQ(edited.deviceId, "this-pc");

    stored.openingBalance.reset();
    stored.creditLimit.reset();
    // The account is still set at this point, so it is the missing balance that opens the field.
    EXPECT_TRUE(PartyForm::openingBalanceEditable(stored));
    const PartyForm::Input withoutBalance = PartyForm::fromParty(stored, "2500");
    EXPECT_EQ(withoutBalance.openingBalance, "0");
    EXPECT_EQ(withoutBalance.creditLimit, "2500") << "no stored limit shows the configured default";
}

TEST(PartyScreenStateTest, PagesByKeyWithinThePageCountAndDropsStaleAnswers) {
    PartyScreenState state;
    EXPECT_EQ(state.footer(), "Showing page  1 of 1");
    auto first = state.reload("");
    EXPECT_FALSE(state.next()) << "nothing while the first page loads";
    // The answer brings the key of the page's last row and the row count. The keys 8, 16 and 17
    // show eight rows a page, so 17 rows fill 3 pages.
    ASSERT_TRUE(state.accept(first, NamePageKey{"H", "8"}, 17));
    EXPECT_EQ(state.footer(), "Showing page  1 of 3");
    EXPECT_FALSE(state.prev());

    auto second = state.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->page, 1);
    // Moving to the next page asks for no count, so accept gets none and the 3 pages stay.
    EXPECT_FALSE(second->count);
    EXPECT_EQ(second->after->name, "H");
    ASSERT_TRUE(state.accept(*second, NamePageKey{"P", "16"}, std::nullopt));
    auto third = state.next();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->after->id, "16");
    ASSERT_TRUE(state.accept(*third, NamePageKey{"Q", "17"}, std::nullopt));
    EXPECT_EQ(state.footer(), "Showing page  3 of 3");
    EXPECT_FALSE(state.next()) << "Next does nothing on the last page";

    auto back = state.prev();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->page, 1);
    // Going back from the third page needs the key that ended the first, so the state has to
    // remember the ends of pages it has passed.
    EXPECT_EQ(back->after->name, "H") << "Prev starts where the page before it ended";
    // A search typed meanwhile replaces the load; the late page is dropped.
    auto search = state.reload("ravi");
    EXPECT_FALSE(state.accept(*back, NamePageKey{"P", "16"}, std::nullopt));
    // The dropped answer must not end the newer load, or the list would look ready before the
    // search result arrives.
    EXPECT_TRUE(state.loading());
    // No rows means no last key, and a count of 0 still makes one page.
    ASSERT_TRUE(state.accept(search, std::nullopt, 0));
    EXPECT_EQ(state.footer(), "Showing page  1 of 1");
    EXPECT_FALSE(state.next());

    auto many = state.reload("");
    ASSERT_TRUE(state.accept(many, NamePageKey{"A", "1"}, 1'000'000));
    // A million rows at eight a page would be 125000 pages; the count is cut to the limit.
    EXPECT_EQ(state.pages(), PartyScreenState::kMaxPages);
    auto refreshed = state.refresh();
    EXPECT_EQ(refreshed.page, 0);
    // Unlike a step to the next page, a refresh counts again, as rows may have come or gone.
    EXPECT_TRUE(refreshed.count);
}

}  // namespace
}  // namespace qv
