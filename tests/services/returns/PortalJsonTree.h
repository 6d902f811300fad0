#pragma once

#include "base/Json.h"
#include "services/returns/Gstr1Result.h"

namespace qv {

struct Company;

namespace test {

// The GSTR-1 portal file built as a tree of values, member by member; its dump(2) is the text
// the streamed file must match byte for byte.
class PortalJsonTree {
public:
    static Json convert(const Gstr1Result& result, const Company& company);
};

}  // namespace test
}  // namespace qv
