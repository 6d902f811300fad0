#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class XmlPartStream;

// What the cell formats of a workbook make of a number: a plain number, a date or a time of day.
class XlsxStyles {
public:
    enum class NumberKind { number, date, time };

    XlsxStyles() = default;
    // Reads the number formats and the cell formats (cellXfs) of a styles part.
    static XlsxStyles read(XmlPartStream& part);

    // The kind of the cell format at `styleIndex` (a cell's "s"); a number for an unknown index.
    NumberKind kindOf(std::int64_t styleIndex) const;
    // Built-in formats by their fixed ids; custom ones (164 and up) by what their code shows.
    static NumberKind kindOfFormat(int formatId, const std::string& formatCode);

private:
    std::vector<NumberKind> cellFormats_;
};

}  // namespace qv
