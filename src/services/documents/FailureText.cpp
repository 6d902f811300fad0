#include "services/documents/FailureText.h"

#include "db/DbError.h"

namespace qv {

std::string FailureText::of(const std::exception& error) {
    const auto* database = dynamic_cast<const DbError*>(&error);
    if (!database) return error.what();
    return database->isCheckRefusal() ? kRefusedAmount : kNotStored;
}

}  // namespace qv
