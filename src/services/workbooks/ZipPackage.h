#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>

typedef struct zip zip_t;

namespace qv {

class XmlPartStream;

// A zip package held in memory (the bytes of a workbook), read part by part. Fails with an
// AppError when the bytes are not a readable zip.
class ZipPackage {
public:
    ZipPackage(const QByteArray& bytes, std::uint64_t maxPartBytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Whether the package holds a part of that name (letter case ignored, as zip tools do).
    bool has(const std::string& name) const;
    // Streams the part through an XML reader; its unpacked size is capped by maxPartBytes.
    std::unique_ptr<XmlPartStream> openXml(const std::string& name) const;

private:
    QByteArray bytes_;  // the zip source reads from it for the package's whole life
    zip_t* zip_ = nullptr;
    std::uint64_t maxPartBytes_;
};

}  // namespace qv
