#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

// Where the next page of a register starts: the date, number and id of the last document of the
// page before it, in the register's own order (date, then number as text, then id).
struct RegisterKey {
    std::int64_t date = 0;
    std::string number;
    std::string id;

    // The key after a register row (its docDate, docNumber and docId).
    static RegisterKey of(const Json& row) {
        return {row.at("docDate").get<std::int64_t>(),
                row.at("docNumber").is_string() ? row.at("docNumber").get<std::string>() : std::string(),
                row.at("docId").get<std::string>()};
    }
};

}  // namespace qv
