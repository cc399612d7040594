// Small stand-ins for a mesh edge and its vertices: just the answers the
// size-sample rules of the curve mesher read (vertex sizes, virtual
// vertices, element size, flags, length), and a count of the face-size
// refresh requests.
#ifndef EDGE_PLACE_STUBS_H
#define EDGE_PLACE_STUBS_H

#include <array>

#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "MeshEdgeAdapter.h"
#include "MeshVertexAdapter.h"

struct StubVertex : qorhost::MeshVertexAdapter {
    double size = -1.0;        // querySize
    double hostSize = -1.0;    // queryHostSize
    bool isVirtualVertex = false;
    std::array<double, 3> xyz{0.0, 0.0, 0.0};

    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryDisplayId() const override { return 1; }
    INode* queryNode() const override { return nullptr; }
    int queryHostSize(double* out, double* second) override
    {
        if (out)
            *out = isVirtualVertex ? -1.0 : hostSize;
        if (second)
            *second = -1.0;
        return 0;
    }
    bool hasHostSize() const override { return !isVirtualVertex && hostSize > 1.1920928955078125e-7; }
    int querySize(double* out) override
    {
        *out = size;
        return 0;
    }
    bool isVirtual() const override { return isVirtualVertex; }
    void queryCoordinates(double* out) const override
    {
        out[0] = xyz[0];
        out[1] = xyz[1];
        out[2] = xyz[2];
    }
};

struct StubEdge : qorhost::MeshEdgeAdapter {
    StubVertex start;
    StubVertex end;
    double elementSize = 0.0;
    double length = 1.0;
    int flags = 0;
    int refreshes = 0;

    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    IMeshVertex* queryStartVertex() override { return &start; }
    IMeshVertex* queryEndVertex() override { return &end; }
    double queryElementSize() override { return elementSize; }
    double queryLength() override { return length; }
    int queryEdgeFlags() const override { return flags; }
    void refreshFaceSizes() override { ++refreshes; }
};

#endif
