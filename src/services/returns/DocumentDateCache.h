#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qv {

// Documents' dates as "dd-MM-yyyy" for a long run of documents: every day asked is kept, so its
// text is made once per day rather than once per document, in whatever order the documents come
// (a file lists them party by party, each party's in date order). Working a day out takes several
// calls to the C library's local time, which are slow enough to show in a year's file.
class DocumentDateCache {
public:
    // Valid as long as the cache.
    std::string_view text(std::int64_t ms);

private:
    struct Day {
        std::int64_t to = 0;  // the day's last millisecond
        std::string text;
    };
    std::map<std::int64_t, Day> days_;  // by the day's first millisecond
};

}  // namespace qv
