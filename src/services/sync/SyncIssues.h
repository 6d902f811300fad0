#pragma once

#include "db/documents/LostPostings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class DbSession;

// What the sync screen lists besides the last sync: the company's rows that did not get across,
// each with the reason and what to do about it. Local rows the server refused are not backed up;
// rows from the server this machine could not store are kept aside. Both go through at a later
// sync once what stands in the way is changed (most often: a name or mobile number renamed).
// After them come the postings made here that were undone because another computer had posted the
// same document first: nothing is left to fix, but the person has to know that the number went.
class SyncIssues {
public:
    struct Issue {
        // "Party \"Ravi Traders\"", "Sale invoice INV/0001 (Ravi Traders)": the kind of row and the
        // name or number a person knows it by, never an id.
        std::string title;
        // "Not backed up" or "Not stored on this computer".
        std::string state;
        std::string reason;
    };

    static constexpr const char* kNotBackedUp = "Not backed up";
    static constexpr const char* kNotStored = "Not stored on this computer";
    static constexpr const char* kPostingUndone = "Posting undone";
    static constexpr const char* kHowToFix =
        "Rename the row or change the value the reason names (for example a party's name or mobile number); "
        "it goes through with the next sync.";

    // Reads the local database; refused rows first, then the rows kept aside, then the postings
    // undone; the first `limit` of them unless it is -1 (a screen shows a page at a time: tens of
    // thousands froze it).
    static std::vector<Issue> forCompany(const std::string& companyId, std::int64_t limit = -1);
    // How many rows did not get across (the postings undone are not among them: they did).
    static std::int64_t countFor(const std::string& companyId);
    // How many `forCompany` lists in all.
    static std::int64_t countListed(const std::string& companyId);
    // An undone posting as the screen lists it.
    static Issue ofUndone(DbSession& db, const LostPostings::Entry& entry);
};

}  // namespace qv
