/*
 * Sorts a caught exception by its runtime type and picks the sentence the user reads for it.
 */
#include "services/documents/FailureText.h"

#include "db/DbError.h"
#include "db/years/NumberYear.h"
#include "services/clients/NetworkError.h"

namespace qv {

std::string FailureText::of(const std::exception& error) {
    if (const auto* network = dynamic_cast<const NetworkError*>(&error)) return NetworkError::inWords(network->timedOut());
    // Tried after the network type; an exception of neither type keeps its own text.
    const auto* database = dynamic_cast<const DbError*>(&error);
    if (!database) return error.what();
    return database->isCheckRefusal() ? kRefusedAmount : kNotStored;
}

std::string FailureText::dateRefusal(const std::exception& error) {
    return dynamic_cast<const NumberYear::Refusal*>(&error) ? error.what() : std::string();
}

}  // namespace qv
