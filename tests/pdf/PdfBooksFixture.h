#pragma once

#include "PdfTestSupport.h"
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "domain/Company.h"
#include "services/settings/ConfigService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

// Generated books shared by the document tests of a suite: a registered company in Maharashtra
// with customers within and across the state, posted invoices, notes and orders. Settings a test
// changes are put back after it.
class PdfBooksFixture : public ::testing::Test {
protected:
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;
    static inline Company company;

    static void SetUpTestSuite() {
        ensurePdfTestApp();
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(20250401).generate(40);
        company = Company::fromJson(
            files->db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
        ConfigService::instance().loadAllConfigs(company.companyId);
    }
    static void TearDownTestSuite() { files.reset(); }

    void TearDown() override {
        for (const auto& [key, value] : changed_) ConfigService::instance().setValue(key, value, company.companyId);
        changed_.clear();
    }

    void setConfig(const std::string& key, const std::string& value) {
        changed_.emplace_back(key, ConfigService::instance().getValue(key));
        ConfigService::instance().setValue(key, value, company.companyId);
    }

    static Database& db() { return files->db(); }

    // Whitespace collapsed to single blanks, so wrapped text still reads as one phrase.
    static std::string flat(const std::string& text) {
        std::string out;
        bool blank = false;
        for (char c : text) {
            if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
                blank = !out.empty();
                continue;
            }
            if (blank) out += ' ';
            blank = false;
            out += c;
        }
        return out;
    }

    // Every blank and line break removed.
    static std::string squeezed(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
        }
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> changed_;
};

}  // namespace qv::test
