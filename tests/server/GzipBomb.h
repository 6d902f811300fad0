#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>

namespace qv::test {

// `bytes` of `fill`, gzip-compressed: a small body that inflates to a large one.
inline std::string gzipBomb(std::size_t bytes, char fill = ' ') {
    httplib::detail::gzip_compressor compressor;
    std::string out;
    const std::string chunk(1 << 20, fill);
    for (std::size_t done = 0; done < bytes; done += chunk.size()) {
        const bool last = done + chunk.size() >= bytes;
        compressor.compress(chunk.data(), chunk.size(), last, [&out](const char* data, std::size_t length) {
            out.append(data, length);
            return true;
        });
    }
    return out;
}

}  // namespace qv::test
