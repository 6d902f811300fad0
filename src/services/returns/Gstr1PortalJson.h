#pragma once

#include "base/Json.h"
#include "services/returns/Gstr1Result.h"

#include <filesystem>
#include <string>

namespace qv {

struct Company;

// The GSTR-1 return file of the government GST portal, made from a computed return: sections
// b2b, b2cl, b2cs, cdnr, cdnur, exp, nil, hsn and doc_issue with the portal's member names and
// order, amounts as rupee texts with two decimals, the return period from the result's own.
class Gstr1PortalJson {
public:
    static constexpr const char* kFileName = "GST Portal JSON.json";

    // Fails with "Company GSTN not found" when the company has no GSTIN: a file without one
    // could not be filed.
    static Json convert(const Gstr1Result& result, const Company& company);
    // Two-space indented text.
    static std::string text(const Json& file);
    // Writes the text as `kFileName` in `folder`, replacing a file of that name; the file appears
    // whole or not at all. Fails with an AppError saying why. Returns the path written.
    static std::filesystem::path save(const Json& file, const std::filesystem::path& folder);
};

}  // namespace qv
