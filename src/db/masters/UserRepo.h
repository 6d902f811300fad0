#pragma once

#include "db/seed/SignupResponse.h"

namespace qv {

// Stores a new organisation from the sign-up reply.
class UserRepo {
public:
    // The tenant, each company with its own seed rows, and the cash party, in one transaction.
    // On failure nothing is stored, the error is logged and raised again, so sign-up fails.
    static void setupOrganization(const SignupResponse& response);
};

}  // namespace qv
