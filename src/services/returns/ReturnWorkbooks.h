#pragma once

#include "services/returns/Gstr1Result.h"
#include "services/returns/Gstr2Result.h"
#include "services/returns/Gstr3BResult.h"
#include "services/returns/Gstr9Result.h"
#include "services/returns/ReturnSheets.h"

#include <filesystem>
#include <string>

namespace qv {

// The returns as workbooks, one sheet per section, from a result already computed (nothing is
// read again). Each writes `<folder>/<fileName>` whole or not at all and returns the path.
class ReturnWorkbooks {
public:
    static std::string gstr1FileName(const Gstr1Result& result);
    static std::string gstr2FileName(const Gstr2Result& result);
    static std::string gstr3BFileName(const Gstr3BResult& result);
    static std::string gstr9FileName(const Gstr9Result& result);

    static std::filesystem::path writeGstr1(const std::filesystem::path& folder, const Gstr1Result& result,
                                            const ReturnSheets::Progress& progress = {});
    static std::filesystem::path writeGstr2(const std::filesystem::path& folder, const Gstr2Result& result,
                                            const ReturnSheets::Progress& progress = {});
    static std::filesystem::path writeGstr3B(const std::filesystem::path& folder, const Gstr3BResult& result,
                                             const ReturnSheets::Progress& progress = {});
    static std::filesystem::path writeGstr9(const std::filesystem::path& folder, const Gstr9Result& result,
                                            const ReturnSheets::Progress& progress = {});
};

}  // namespace qv
