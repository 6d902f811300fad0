#pragma once

#include <QXmlStreamReader>

#include <cstdint>
#include <string>

typedef struct zip_file zip_file_t;

namespace qv {

// One XML part of a zip package, unpacked in small pieces as the XML reader asks for them, so
// a part costs the memory of one piece however large it is. Stops with an AppError when the part
// grows past its cap, its compressed data is broken, or its XML is not well-formed; documents
// with a DTD are refused (a workbook part never has one, and entity tricks live there).
class XmlPartStream {
public:
    XmlPartStream(zip_file_t* file, std::string name, std::uint64_t maxBytes);
    ~XmlPartStream();
    XmlPartStream(const XmlPartStream&) = delete;
    XmlPartStream& operator=(const XmlPartStream&) = delete;

    // The next token; EndDocument at the end of a complete document.
    QXmlStreamReader::TokenType next();
    const QXmlStreamReader& xml() const { return xml_; }
    // An AppError naming the part.
    [[noreturn]] void fail(const std::string& reason) const;

private:
    zip_file_t* file_;
    std::string name_;
    std::uint64_t maxBytes_;
    std::uint64_t read_ = 0;
    int depth_ = 0;
    QXmlStreamReader xml_;

    bool refill();
};

}  // namespace qv
