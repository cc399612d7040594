// A mesh loop: the mesh edges of one loop of a face, in order.
#ifndef IMESHLOOP_H
#define IMESHLOOP_H

#include "qor_error.h"

// The host's edge-control record of a mesh edge: the control kind (0 none),
// a count value and two flags.  The caller clears it before the first ask.
struct QOR_TzEdgeControlRecord {
    int iKind;
    int iCount;
    unsigned char byFirstFlag;
    unsigned char bySecondFlag;
};

class IMeshLoop {
public:
    virtual ~IMeshLoop() = default;

    // The mesh loops are not in this build yet: until they are, this fails
    // with code 3.
    // Asks the host for the edge-control record of the loop's meshed edges
    // in order, until one answers true with a kind other than 0; answers the
    // host's last answer (false when no edge was asked).
    virtual bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* /*record*/) { QOR_NOT_YET_BUILT(); }
};

#endif
