#pragma once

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
    // The file as two-space indented text, written straight from the result (a year's file is
    // never built as a tree first). Fails with "Company GSTN not found" when the company has no
    // GSTIN: a file without one could not be filed.
    static std::string text(const Gstr1Result& result, const Company& company);
    // "GSTR1_<GSTIN>_<MMYYYY>.json", the return period as the file's "fp" gives it; a period over
    // several months reads "<MMYYYY>_to_<MMYYYY>". Files of two companies or two months never
    // take each other's place in a folder.
    static std::string fileName(const Gstr1Result& result, const Company& company);
    // Writes the text as `fileName` in `folder`, replacing a file of that name; the file appears
    // whole or not at all. Fails with an AppError saying why. Returns the path written.
    static std::filesystem::path save(const std::string& text, const std::filesystem::path& folder,
                                      const std::string& fileName);
};

}  // namespace qv
