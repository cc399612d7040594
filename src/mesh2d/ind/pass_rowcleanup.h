// Clean-up of a freshly paved row before it is stored.
#ifndef QOR_PASS_ROWCLEANUP_H
#define QOR_PASS_ROWCLEANUP_H

#include <cstdint>

class CPassLoopPaverObj;

// Drops from the paver's loop each of the count nodes whose previous and next
// loop nodes are the recorded pair (pairs holds two ids per node); the other
// loop nodes keep their order.
void removeCutCornerNodes(int count, const int32_t* ids, const int32_t* pairs, CPassLoopPaverObj* paver);

#endif
