/*
 * Opens a zip archive over a copy of the workbook's bytes and hands out its parts as XML streams.
 * The constructor either leaves an open archive or throws; has() and openXml() then look parts up
 * by name in it, and each stream carries on the size cap given here.
 */
#include "services/workbooks/ZipPackage.h"

#include "base/AppError.h"
#include "services/workbooks/XmlPartStream.h"

#include <zip.h>

namespace qv {

namespace {

std::string zipPackageFailure(zip_error_t* error) {
    return std::string("The file is not an xlsx workbook (") + zip_error_strerror(error) + ")";
}

}  // namespace

ZipPackage::ZipPackage(const QByteArray& bytes, std::uint64_t maxPartBytes)
    : bytes_(bytes), maxPartBytes_(maxPartBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which bytes_ owns.
    zip_source_t* source = zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0,
                                                    &error);
    if (!source) {
        // The text is built first, because zip_error_fini releases what the error holds.
        const std::string message = zipPackageFailure(&error);
        zip_error_fini(&error);
        throw AppError(message);
    }
    zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip_) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        zip_source_free(source);
        const std::string message = zipPackageFailure(&error);
        zip_error_fini(&error);
        throw AppError(message);
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage() {
    // Closes the archive without writing anything back.
    if (zip_) zip_discard(zip_);
}

bool ZipPackage::has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0; }

std::unique_ptr<XmlPartStream> ZipPackage::openXml(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw AppError("The workbook has no part " + name);
    // A part whose size is not stated, or whose stat fails, passes this check and meets the cap
    // while unpacking.
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size is only a first check; the stream counts what really comes out.
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > maxPartBytes_) {
        throw AppError("The workbook is too large to read (" + name + " unpacks to more than " +
                       std::to_string(maxPartBytes_ >> 20) + " MB)");
    }
    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        throw AppError("The workbook part " + name + " cannot be read (" + zip_error_strerror(zip_get_error(zip_)) +
                       ")");
    }
    // From here the stream closes the file.
    return std::make_unique<XmlPartStream>(file, name, maxPartBytes_);
}

}  // namespace qv
