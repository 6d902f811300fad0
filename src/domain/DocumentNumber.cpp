/*
 * Reads and writes a document's number and kind, passing an absent number through as null in both
 * directions.
 */
#include "domain/DocumentNumber.h"

#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

void DocumentNumber::readNumber(const Json& m) {
    docNumber = DocFields::nullableStrictText(m, "doc_number");
    docType = JsonRead::requiredText(m, "doc_type");
}

void DocumentNumber::writeNumber(Json& j) const {
    j["doc_number"] = DocFields::orNull(docNumber);
    j["doc_type"] = docType;
}

}  // namespace qv
