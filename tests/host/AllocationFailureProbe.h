// For sweeps that arm an allocation failure after a budget of requests and
// then run a call: whether the armed failure was never reached (the call made
// fewer requests than the budget).  Disarms the failure either way.
#ifndef QOR_TEST_ALLOCATION_FAILURE_PROBE_H
#define QOR_TEST_ALLOCATION_FAILURE_PROBE_H

#include "SM_alloc.h"

namespace qorhost {

inline bool allocationFailureStillArmed(int budget)
{
    bool armed = false;
    for (int k = 0; k < budget && !armed; ++k) {
        try {
            SM_free(SM_alloc(8));
        } catch (...) {
            armed = true;
        }
    }
    SM_test_fail_allocation_after(0);
    return armed;
}

}  // namespace qorhost

#endif
