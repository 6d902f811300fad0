#pragma once

#include <exception>
#include <string>

namespace qv {

// What a user reads of a failed save or posting. A refusal of our own (AppError) already speaks
// the user's words; the database's own text names tables, columns and SQL, so it is told plainly
// instead (the full text goes to the log where the failure is caught), and so is a server that
// could not be reached, whose transport text means nothing to the user.
class FailureText {
public:
    static constexpr const char* kRefusedAmount =
        "An amount of this document cannot be booked. Check its lines, discounts and totals";
    static constexpr const char* kNotStored = "The document could not be stored. Please try again";

    static std::string of(const std::exception& error);
    // The refusal meant for the document's date field (a date outside the year of a saved
    // document's number); empty for any other failure.
    static std::string dateRefusal(const std::exception& error);
};

}  // namespace qv
