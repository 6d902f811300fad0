#include "services/documents/FailureText.h"

#include "db/DbError.h"
#include "services/clients/NetworkError.h"

namespace qv {

std::string FailureText::of(const std::exception& error) {
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) return NetworkError::inWords(network->timedOut());
    const auto* database = dynamic_cast<const DbError*>(&error);
    if (!database) return error.what();
    return database->isCheckRefusal() ? kRefusedAmount : kNotStored;
}

}  // namespace qv
