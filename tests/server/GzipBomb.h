#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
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

// `text` gzip-compressed.
inline std::string gzipped(const std::string& text) {
    httplib::detail::gzip_compressor compressor;
    std::string out;
    compressor.compress(text.data(), text.size(), true, [&out](const char* data, std::size_t length) {
        out.append(data, length);
        return true;
    });
    return out;
}

// A push of `changes` changes whose payloads are JSON text of `lists` empty lists each: a list of
// empty lists is the most values a byte of text spells, and a payload sent as text is decoded by
// the server after its body. 500 of 43,000 lists come to 64 MB, about 100 KB once compressed.
// With `ownValues`, the body holds that many values of its own (zeros) ahead of its changes,
// which the server parses with the body, before any payload.
inline std::string pushOfListPayloads(const std::string& companyId, int changes, std::size_t lists,
                                      std::size_t ownValues = 0) {
    std::string payload = "[";
    for (std::size_t i = 0; i < lists; ++i) payload += i ? ",[]" : "[]";
    payload += "]";
    std::string body = R"({"company_id":")" + companyId + R"(","device_id":"DESKTOP-A",)";
    if (ownValues > 0) {
        body += R"("values":[0)";
        for (std::size_t i = 1; i < ownValues; ++i) body += ",0";
        body += "],";
    }
    body += R"("changes":[)";
    for (int i = 0; i < changes; ++i) {
        body += (i ? "," : "") + std::string(R"({"table_name":"party","row_id":"list-)") + std::to_string(i) +
                R"(","operation":"UPDATE","payload":")" + payload +
                R"(","row_version":1,"device_id":"DESKTOP-A","created_at":1000,"updated_at":1000})";
    }
    return body + "]}";
}

namespace gzip_slow_detail {

// Deflate's bits, least significant first; Huffman codes go most significant bit first.
struct BitWriter {
    std::string out;
    std::uint32_t pending = 0;
    int count = 0;
    void bits(std::uint32_t value, int length) {
        pending |= value << count;
        for (count += length; count >= 8; count -= 8, pending >>= 8) out.push_back(static_cast<char>(pending & 0xff));
    }
    void code(std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
};

// A block with tables of its own that codes nothing but its end: 286 literal and length codes
// (226 of 8 bits, 60 of 9) and no distances. Reading it means building its tables afresh.
inline void emptyBlockWithTables(BitWriter& out) {
    out.bits(0, 1);        // not the last block
    out.bits(2, 2);        // its own tables
    out.bits(286 - 257, 5);
    out.bits(0, 5);        // one distance code
    out.bits(7 - 4, 4);    // lengths of the code-length codes 16, 17, 18, 0, 8, 7, 9
    for (const int length : {1, 0, 0, 3, 2, 0, 3}) out.bits(std::uint32_t(length), 3);
    const auto repeat = [&out](int times) {  // code-length code 16: the last length again
        out.code(0, 1);
        out.bits(std::uint32_t(times - 3), 2);
    };
    out.code(2, 2);  // length 8
    for (int i = 0; i < 37; ++i) repeat(6);
    repeat(3);
    out.code(7, 3);  // length 9
    for (int i = 0; i < 9; ++i) repeat(6);
    repeat(5);
    out.code(6, 3);          // the distance code's length: 0
    out.code(452 + 30, 9);   // the end of the block (literal 256)
}

}  // namespace gzip_slow_detail

// A gzip body of about `bytes` that inflates to nothing, slowly: block after block that only
// builds its own tables, a second or so of inflating a megabyte whatever the room allows.
inline std::string gzipSlowToInflate(std::size_t bytes) {
    using namespace gzip_slow_detail;
    BitWriter blocks;
    // Eight blocks end on a byte.
    for (int i = 0; i < 8; ++i) emptyBlockWithTables(blocks);
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    while (out.size() < bytes) out += blocks.out;
    BitWriter last;
    last.bits(1, 1);  // the last block: fixed codes, holding only its end
    last.bits(1, 2);
    last.code(0, 7);
    last.bits(0, 6);
    out += last.out;
    out.append(8, '\0');  // the check and the size of nothing
    return out;
}

}  // namespace qv::test
