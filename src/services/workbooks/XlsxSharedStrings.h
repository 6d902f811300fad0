#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class XmlPartStream;

// The shared string table of a workbook: each entry's text, the runs of a formatted text joined
// and its phonetic hints left out.
class XlsxSharedStrings {
public:
    static std::vector<std::string> read(XmlPartStream& part, std::int64_t maxStrings);
};

}  // namespace qv
