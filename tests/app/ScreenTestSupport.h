/*
 * Prepares the server account and the local books that screen tests start from. signUp comes
 * first: it registers an organisation over HTTP, stores it in the local database, logs in, and
 * fills the storage keys and the config and account caches. The SignedUpCompany it returns carries
 * the company and year ids that addParty and addInvoice need to write their rows. The helpers are
 * static, and what they set up lives in the shared database, storage and caches, not in this
 * class.
 */
#pragma once

#include "AppTestBase.h"

#include "base/Clock.h"
#include "db/AppDatabase.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/PartyRepo.h"
#include "db/masters/UserRepo.h"
#include "db/reports/ReportRepo.h"
#include "db/seed/SignupResponse.h"
#include "domain/Company.h"
#include "services/clients/HttpClient.h"
#include "services/clients/ServerEndpoint.h"
#include "services/settings/ConfigService.h"
#include "services/settings/StorageService.h"
#include "services/settings/SyncState.h"

#include <string>

namespace qv::test {

// A signed-up organisation stored on this machine with a session, as after sign-up and login.
struct SignedUpCompany {
    Company company;
    std::string fyId;
    // Stays empty when the login reply has no accessToken, so a test that needs a session can
    // check it.
    std::string token;
};

// Server calls and books for the screen tests.
class ScreenTestSupport {
public:
    // Blocks until the reply arrives or ten seconds pass. The HTTP status is not looked at, so the
    // body of an error reply is returned like any other, and a body that is not JSON makes the
    // parse throw.
    static Json post(const std::string& path, const Json& body) {
        const HttpResponse reply = HttpClient::instance().post(ServerEndpoint::url(path),
                                                               {{"Content-Type", "application/json"}}, body.dump(),
                                                               std::chrono::seconds(10));
        return Json::parse(reply.body);
    }

    // Signs `tag` up on the stand-in server, stores the organisation here, logs in and selects the
    // company's open year, as the main window would.
    static SignedUpCompany signUp(const std::string& tag, const std::string& mobile) {
        const Json reply = post("user/signup", Json{{"name", "Owner " + tag},
                                                    {"mobile", mobile},
                                                    {"email", tag + "@example.com"},
                                                    {"password", "secret12@"},
                                                    {"deviceId", "DESKTOP-TEST"}});
        // The organisation has to be stored before the open year is looked up below, because that
        // lookup reads the local books.
        UserRepo::setupOrganization(SignupResponse::fromJson(reply));
        SignedUpCompany out;
        // The first company in the reply becomes the selected one; the reply must hold at least
        // one.
        out.company = Company::fromJson(reply["companies"][0]);
        out.token = post("auth/login", Json{{"username", tag + "@example.com"},
                                            {"password", "secret12@"},
                                            {"device_id", "DESKTOP-TEST"},
                                            {"device_name", "host"},
                                            {"os_name", "linux"},
                                            {"appVersion", "1.0.0"}})
                        .value("accessToken", "");
        StorageService::addKey("user_token", out.token);
        StorageService::addKey("tenant_id", out.company.tenantId);
        StorageService::addKey("company_id", out.company.companyId);
        StorageService::addKey("user_id", "user-" + tag);
        StorageService::setBool("remember_me", true);
        // Pulling is recorded as done up to the server's own time at sign-up, or 0 when the reply
        // does not give it.
        SyncState::setLastPulledAt(out.company.companyId, reply.value("server_time", std::int64_t(0)));
        out.fyId = ReportRepo::getOpenFinancialYear(out.company.companyId);
        StorageService::addKey("selectedFyId", out.fyId);
        // Both caches are singletons, so signing up a second company switches them to that one.
        ConfigService::instance().loadAllConfigs(out.company.companyId);
        AccountCacheService::instance().load(out.company.companyId);
        return out;
    }

    // A party with an opening balance: a customer owes it, the company owes a supplier.
    static void addParty(const SignedUpCompany& c, const std::string& name, const std::string& type,
                         std::int64_t openingPaise, int n) {
        Party fields;
        fields.companyId = c.company.companyId;
        fields.partyName = name;
        fields.partyType = type;
        // The number n keeps parties apart: 7 gives the mobile 9800000007 and the voucher number
        // OB/7. Give each party of a company its own n.
        fields.mobile = "9" + std::to_string(800000000 + n);
        fields.openingBalance = openingPaise;
        // The cache may hold another company's accounts if a second sign-up came between, so it is
        // loaded for this company before the insert.
        AccountCacheService::instance().load(c.company.companyId);
        PartyRepo::insertCustomer(Party::create(fields), c.fyId, "OB/" + std::to_string(n));
    }

    // A draft invoice of `type` ("SALE" or "PURCHASE") dated now, payable `paise`.
    static void addInvoice(const SignedUpCompany& c, const std::string& type, std::int64_t paise) {
        Invoice fields;
        // A fresh id lets a test add several invoices that are otherwise alike.
        fields.docId = Uuid::randomV4();
        fields.companyId = c.company.companyId;
        fields.fyId = c.fyId;
        fields.partyName = "Walk-in";
        fields.partyMobile = "9000000000";
        fields.partyPincode = "110001";
        fields.partyState = "Delhi";
        // The shipping fields copy the party fields, so they must be set after them.
        fields.shipPartyName = fields.partyName;
        fields.shipPartyMobile = fields.partyMobile;
        fields.shipPartyPincode = fields.partyPincode;
        fields.shipPartyState = fields.partyState;
        fields.docType = type;
        // The date comes from the installed clock, so a test with a fixed clock decides the day of
        // the invoice.
        fields.docDate = Clock::now();
        // Copied rather than read from the clock again, so that both dates are exactly equal.
        fields.dueDate = fields.docDate;
        // The total and the payable amount are the same, so there is no round-off or other
        // difference between them.
        fields.grandTotalPaise = paise;
        fields.payableAmountPaise = paise;
        fields.status = "DRAFT";
        AppDatabase::shared().inTransaction([&](Txn& txn) { InvoiceRepo::addInvoice(txn, Invoice::create(fields)); });
    }
};

}  // namespace qv::test
