// The library's mesh nodes and elements as the host sees them.  The host
// receives them from the driver's node and element queries and must never
// delete them: the library's mesh database owns them.
#ifndef QOR_FEM_H
#define QOR_FEM_H

#include "qor/qor_export.h"

namespace TYX::CaeQor {

class QOR_API Node {
public:
    virtual int queryId() const = 0;
    // Copies x, y, z into point[0..2].
    virtual void queryCoordinates(double* point) const = 0;
    // Address of the node's x, y, z (three consecutive doubles).
    virtual const double* queryCoordinatePointer() const = 0;
    // True for a hard point; its host id goes to *hostId when given.
    virtual bool isHardPoint(int* hostId) const = 0;
    // True for a soft point; its soft-point id goes to *softPointId when given.
    virtual bool isSoftPoint(int* softPointId) const = 0;
    virtual bool isDropMidNode() const = 0;
    virtual bool isHardlineNode() const = 0;
    virtual ~Node() = default;
};

class QOR_API Element {
public:
    virtual int queryId() const = 0;
    virtual int queryNumNodes() const = 0;
    // Writes the element's nodes in the library's node order.
    virtual int queryNodes(Node** nodes) const = 0;
    virtual int queryNodeIds(int* ids) const = 0;
    // One of QOR_UNKNOWN (0), QOR_POINT, QOR_BEAM, QOR_TRIA, QOR_QUAD,
    // QOR_TETRA, QOR_PYRAMID, QOR_PENTA, QOR_HEXA (8).
    virtual int queryType() const = 0;
    // The order as stored (1 linear, 2 quadratic).
    virtual int queryOrder() const = 0;
    virtual bool hasDropMidNode() const = 0;
    virtual bool isFlag0() const = 0;
    virtual bool isFlag2() const = 0;
    virtual bool isFlag3() const = 0;
    virtual ~Element() = default;
};

}  // namespace TYX::CaeQor

#endif
