/*
 * Feeds an XML reader from one zip entry piece by piece. next() asks the reader for a token; when
 * the reader runs out of input, refill() unpacks one more piece of at most 64 KB and next() tries
 * again. Both end in an AppError on bad input.
 */
#include "services/workbooks/XmlPartStream.h"

#include "base/AppError.h"

#include <zip.h>

namespace qv {

namespace {
constexpr zip_uint64_t kXmlPartChunk = 64 * 1024;
// Workbook parts nest a handful of levels; the reader keeps every open element, so a part of
// nothing but opening tags would otherwise cost memory without bound.
constexpr int kXmlPartMaxDepth = 64;
}

XmlPartStream::XmlPartStream(zip_file_t* file, std::string name, std::uint64_t maxBytes)
    : file_(file), name_(std::move(name)), maxBytes_(maxBytes) {}

// The handle given to the constructor belongs to this object and is closed here.
XmlPartStream::~XmlPartStream() { zip_fclose(file_); }

void XmlPartStream::fail(const std::string& reason) const {
    throw AppError("The workbook part " + name_ + " cannot be read: " + reason);
}

bool XmlPartStream::refill() {
    char buffer[kXmlPartChunk];
    const zip_int64_t got = zip_fread(file_, buffer, kXmlPartChunk);
    if (got < 0) fail(std::string("its data is damaged (") + zip_file_strerror(file_) + ")");
    if (got == 0) return false;
    read_ += static_cast<std::uint64_t>(got);
    // Counted before the reader sees the piece: exactly maxBytes_ bytes still pass, one more is
    // refused.
    if (read_ > maxBytes_) {
        throw AppError("The workbook is too large to read (" + name_ + " unpacks to more than " +
                       std::to_string(maxBytes_ >> 20) + " MB)");
    }
    xml_.addData(QByteArray(buffer, static_cast<qsizetype>(got)));
    return true;
}

QXmlStreamReader::TokenType XmlPartStream::next() {
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD) fail("it declares a document type");
        // The 64th open element is accepted, the 65th is not.
        if (token == QXmlStreamReader::StartElement && ++depth_ > kXmlPartMaxDepth) {
            fail("its elements nest too deeply");
        }
        if (token == QXmlStreamReader::EndElement) --depth_;
        if (token != QXmlStreamReader::Invalid) return token;
        // A premature end only means the reader wants more bytes, and it resumes after addData();
        // other errors are final.
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError) fail(xml_.errorString().toStdString());
        if (!refill()) fail("it ends too early");
    }
}

}  // namespace qv
