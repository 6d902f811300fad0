#include "db/numbering/MiscApi.h"

#include <atomic>
#include <stdexcept>

namespace qv {

namespace {

std::atomic<MiscApi*> installed{nullptr};

}  // namespace

MiscApi& MiscApi::instance() {
    MiscApi* api = installed.load();
    if (api == nullptr) throw std::logic_error("No numbering client has been installed");
    return *api;
}

void MiscApi::install(MiscApi* api) { installed.store(api); }

}  // namespace qv
