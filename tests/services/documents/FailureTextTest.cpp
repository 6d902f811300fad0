/*
 * Throws one sample of each kind of failure and checks the sentence FailureText makes of it. An
 * application refusal keeps its own text, while database and network errors are replaced by fixed
 * wording, chosen by the SQLite code or the timeout flag.
 */
#include "services/documents/FailureText.h"

#include "db/DbError.h"
#include "services/clients/NetworkError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace qv {
namespace {

TEST(FailureTextTest, EachKindOfFailureIsToldInTheUsersWords) {
    struct Case {
        const char* kind;
        std::function<void()> raise;
        std::string shown;
    };
    const Case cases[] = {
        {"own refusal", [] { throw AppError("Select a party first"); }, "Select a party first"},
        {"check refusal", [] { throw DbError("CHECK constraint failed: amount >= 0", SQLITE_CONSTRAINT_CHECK); },
         FailureText::kRefusedAmount},
        {"other database failure", [] { throw DbError("no such column: x", SQLITE_ERROR); }, FailureText::kNotStored},
        {"server refused the connection",
         [] { throw NetworkError("Failed to connect to 127.0.0.1 port 8080: Couldn't connect to server"); },
         NetworkError::inWords(false)},
        {"server too slow", [] { throw NetworkError("Operation timed out after 30000 milliseconds", true); },
         NetworkError::inWords(true)},
    };
    for (const Case& c : cases) {
        // Caught by reference to the base class, so the exception keeps its real type for
        // FailureText to tell apart. A case that throws nothing is reported by ADD_FAILURE, not
        // silently passed.
        try {
            c.raise();
            ADD_FAILURE() << c.kind << " did not throw";
        } catch (const std::exception& e) {
            EXPECT_EQ(FailureText::of(e), c.shown) << c.kind;
        }
    }
}

}  // namespace
}  // namespace qv
