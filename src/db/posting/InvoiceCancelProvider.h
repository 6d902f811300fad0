#pragma once

#include "db/ChangeNotifier.h"

namespace qv {

// Registered beside the posting providers for screens that listen for cancelled invoices; it
// holds nothing and nothing posts through it yet.
class InvoiceCancelProvider : public ChangeNotifier {};

}  // namespace qv
