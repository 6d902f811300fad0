#pragma once

#include "base/Json.h"

#include <array>
#include <string>

namespace qv {

// Posting an invoice or a note books its vouchers and moves its stock on the machine that posts
// it, and those rows travel on their own. A version of the document's row that is not posted (a
// draft edit made where the posting had not been seen yet) must therefore never stand over a
// posted one, or the books would hold a sale that no document shows and the draft could be posted
// a second time. Wherever two versions of such a row meet (the server storing a push, a machine
// storing a pull), the posted one stands, whatever their versions and order of arrival; between
// two posted or two unposted versions the ordinary rules decide, unless they are two postings
// (see `twoPostings`): then the one the server stored first stands.
class PostedVersion {
public:
    // Which of two versions of a row posting decides for.
    enum class Stand { Undecided, Incoming, Stored };

    // Whether rows of `table` are documents that posting books.
    static bool isPostedKind(const std::string& table);
    // Whether the row, as stored or as sent, is posted. A row without a status is not.
    static bool isPosted(const Json& row);
    // Which version stands, given whether each is posted, for a row of `table`.
    static Stand between(const std::string& table, bool incomingPosted, bool storedPosted);
    // Whether two versions of a row of `table` are both posted, and by two postings: one document
    // posted on two machines before either saw the other's. A posting writes the lines afresh and
    // takes its number, so the save its row names (line_save) or its number tells one posting from
    // another; a row without them (from an earlier version) is told by what it has, and an empty
    // text is a value that differs from any other. Later changes of a posted row (a delete) keep
    // both, and are the same posting.
    static bool twoPostings(const std::string& table, const Json& a, const Json& b);
    // Whether a row of `table` is posted with an empty or no number: no posting, for posting
    // takes a number before anything is written.
    static bool postedWithoutNumber(const std::string& table, const Json& row);
    // The columns `twoPostings` reads of a row.
    static constexpr std::array<const char*, 3> kPostingColumns = {"status", "line_save", "doc_number"};
    // Those of `kPostingColumns` the row holds, with their values.
    static Json postingOf(const Json& row);
};

}  // namespace qv
