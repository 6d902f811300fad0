#pragma once

#include "base/DeviceContext.h"
#include "db/ledger/AccountCacheService.h"
#include "db/TestDatabase.h"
#include "domain/Company.h"
#include "support/FakeMiscApi.h"
#include "support/FixedClock.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::test {

// Two companies, "c1" and "c2", each with an open year ("fy-c1", "fy-c2") and the system accounts
// an import books against; a fixed clock, a fake numbering service and a folder for workbooks.
class WorkbookFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1718000000000;  // June 2024
    TestDatabase files;
    FixedClock clock{kNow};
    FakeMiscApi misc;
    QTemporaryDir dir;

    void SetUp() override {
        Clock::install(&clock);
        MiscApi::install(&misc);
        DeviceContext::setDeviceId("dev-1");
        for (const std::string company : {"c1", "c2"}) {
            files.seedCompany(company);
            files.seedYear("fy-" + company, company, 1711909800000, 1743445800000);
            for (const std::string code : {"STOCK", "OPENING_BAL_EQ", "STOCK_ADJ"}) {
                files.db().insert("account", {{"account_id", code + "-" + company}, {"company_id", company},
                                              {"account_name", code}, {"account_code", code},
                                              {"account_type", "Asset"}, {"is_system", 1}, {"created_at", 0},
                                              {"updated_at", 0}, {"device_id", "dev"}});
            }
        }
        useCompany("c1");
    }

    void TearDown() override {
        MiscApi::install(nullptr);
        Clock::install(nullptr);
    }

    // Postings book against the cached accounts of one company at a time.
    Company useCompany(const std::string& companyId) {
        AccountCacheService::instance().load(companyId);
        Company company;
        company.companyId = companyId;
        return company;
    }

    std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }

    static QByteArray bytesOf(const std::string& path) {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    std::int64_t count(const std::string& table, const std::string& companyId) {
        return files.db()
            .queryOne("SELECT COUNT(*) AS n FROM " + table + " WHERE company_id = ?", {companyId})
            ->at("n")
            .get<std::int64_t>();
    }
};

}  // namespace qv::test
