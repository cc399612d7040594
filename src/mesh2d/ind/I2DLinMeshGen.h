// The planar generator interface: loops in, nodes and elements out.
#ifndef QOR_I2D_LIN_MESH_GEN_H
#define QOR_I2D_LIN_MESH_GEN_H

#include "qor_error.h"

struct PaveRowBand;

// Operations a generator does not answer yet fail with code 3.
class I2DLinMeshGen {
public:
    virtual ~I2DLinMeshGen() = default;

    // Row requests: weld-row bands (kind = the edge's host id) and sized row bands.
    virtual void setWeldRowBandCount(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void setWeldRowSkipValue(int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryWeldRowBandCount() { QOR_NOT_YET_BUILT(); }
    virtual void setWeldRowBand(int /*index*/, int /*kind*/, int /*faceId*/, int /*endMode*/, int /*markingSwitch*/,
                                int /*rowsWanted*/, double /*elementSize*/, double /*bandWidth*/, int /*chainLength*/,
                                const int* /*chain*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void createSizedRowBands(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void setSizedRowBandCount(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void setSizedRowBand(int /*index*/, int /*faceId*/, int /*endMode*/, int /*rowsWanted*/,
                                 double /*elementSize*/, double /*bandWidth*/, int /*chainLength*/,
                                 const int* /*chain*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // Copies of the weld-row bands of that kind and face, with their indices; answers how many.
    virtual int queryWeldRowBands(int /*kind*/, int /*faceId*/, int* /*indices*/, PaveRowBand* /*out*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void createWeldRowBands(int /*count*/) { QOR_NOT_YET_BUILT(); }
};

// A new planar generator of the given kind (0 to 6), owned by the caller;
// null when it cannot be made.
I2DLinMeshGen* create2DMeshGenerator(int kind);

#endif
