#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

// Posting an invoice or a note books its vouchers and moves its stock on the machine that posts
// it, and those rows travel on their own. A version of the document's row that is not posted (a
// draft edit made where the posting had not been seen yet) must therefore never stand over a
// posted one, or the books would hold a sale that no document shows and the draft could be posted
// a second time. Wherever two versions of such a row meet (the server storing a push, a machine
// storing a pull), the posted one stands, whatever their versions and order of arrival; between
// two posted or two unposted versions the ordinary rules decide.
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
};

}  // namespace qv
