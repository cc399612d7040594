// Small stand-ins for mesh edges, vertices, faces and super edges whose
// answers a test sets directly, for the edge utilities' cases that the
// reference model cannot produce yet (sub-edges, node chains, interval
// counts, face flags).  Operations a test does not set fail with code 3,
// as the interfaces do.
#ifndef EDGE_UTIL_DOUBLES_H
#define EDGE_UTIL_DOUBLES_H

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ATopology.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "qor_error.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "SuperMeshEdgeAdapter.h"

namespace edgeutil {

// Each query reads a public field, so a test may change an answer between two calls. The edges and
// the node are borrowed pointers: nothing here deletes them, and they must outlive their use
// through this object.
struct VertexDouble : qorhost::MeshVertexAdapter {
    explicit VertexDouble(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryDisplayId() const override { return label; }
    bool isVirtual() const override { return virtualVertex; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    // The caller provides room for queryNumEdges() pointers, since no bound is checked here. With
    // no edges the array stays untouched and the result is 0.
    int getEdges(IMeshEdge** out) const override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    void queryCoordinates(double* xyz) const override
    {
        for (int i = 0; i < 3; ++i)
            xyz[i] = point[i];
    }
    const double* queryLocation(double* out) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = point[i];
        return out;
    }
    // The return value is the status and the size goes out through the pointer. An unset size is
    // therefore reported as -1.0 with status 0, not as a failure.
    int querySize(double* out) override
    {
        *out = size;
        return 0;
    }
    void setSize(const double* value) override { size = *value; }
    INode* queryNode() const override { return node; }
    // Only the first value can be set by a test; the second is fixed at 0.0.
    int queryHostSize(double* first, double* second) override
    {
        *first = hostSize;
        *second = 0.0;
        return 0;
    }

    int id;
    int label = 0;
    bool virtualVertex = false;
    std::array<double, 3> point{0.0, 0.0, 0.0};
    double size = -1.0;
    double hostSize = -1.0;
    INode* node = nullptr;
    std::vector<IMeshEdge*> edges;
};

struct EdgeDouble : qorhost::MeshEdgeAdapter {
    // The ends are stored as given and may be null, which suits tests that never ask for a vertex.
    // The vertices' own edge lists are not updated, so a test that needs the link in both
    // directions fills them itself.
    EdgeDouble(int id, IMeshVertex* start, IMeshVertex* end) : id(id), start(start), end(end) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    void queryVertices(IMeshVertex** pair) override
    {
        pair[0] = start;
        pair[1] = end;
    }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    // Only -1 means reversed; other values, 0 included, count as forward. For an edge from s to e,
    // sense -1 gives e as first vertex and s as last.
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? end : start; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? start : end; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        for (size_t i = 0; i < faces.size(); ++i)
            out[i] = faces[i];
        return static_cast<int>(faces.size());
    }
    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    int getNodes(INode** out) override
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            out[i] = nodes[i];
        return static_cast<int>(nodes.size());
    }
    // An edge without pieces counts as one piece, in step with getSubEdges, which then hands out
    // the edge itself. An array sized by this count therefore has at least one slot, which that
    // branch writes without checking.
    int queryNumSubEdges() override { return subEdges.empty() ? 1 : static_cast<int>(subEdges.size()); }
    int getSubEdges(IMeshEdge** out) override
    {
        if (subEdges.empty()) {
            out[0] = this;
            return 1;
        }
        for (size_t i = 0; i < subEdges.size(); ++i)
            out[i] = subEdges[i];
        return static_cast<int>(subEdges.size());
    }
    IMeshEdge* queryParentEdge() override { return parent; }
    bool isSubEdge() override { return subEdge; }
    bool isVirtual() override { return virtualEdge; }
    bool isRepairEdge() const override { return repairEdge; }
    bool isClosed() override { return closed; }
    double queryLength() override { return length; }
    int queryIntervals() override { return intervals; }
    // Goes back to the initial -1 whatever the flag says, so a later raiseIntervals with a count
    // of 0 or more takes effect again.
    void resetIntervals(bool) override { intervals = -1; }
    int computeGradedIntervals() override { return gradedIntervals; }
    bool hasHostElementSize() override { return hostElementSize; }
    bool hasSideMark() override { return sideMark; }
    int queryEdgeFlags() const override { return flags; }
    // Bits accumulate: adding 4 to flags of 1 gives 5, and adding 4 again leaves 5. To clear a bit
    // a test writes the field directly.
    void addEdgeFlags(int bits) override { flags |= bits; }
    double querySplitParameter() override { return splitParameter; }
    int queryNumSoftPoints() override { return 0; }
    int queryNumHostHardPoints() override { return 0; }
    // Replaces what the vector held, unlike getFaces, which fills an array the caller has sized.
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    // The chain and the plain node list share one vector, so its order is the chain order. The
    // count from queryNumOwnNodes is a separate field and does not follow this vector.
    int queryNumChainNodes() override { return static_cast<int>(nodes.size()); }
    int getNodeChain(INode** out) override { return getNodes(out); }
    bool isFrozen() override { return frozen; }
    int queryNumOwnNodes() override { return ownNodes; }
    int queryFrozenElementOrder() override { return frozenOrder; }
    int queryRequestedNodeCount() override { return minElements; }
    // Never lowers the number and never writes back through the pointer. Starting from -1, a count
    // of 4 gives 4, and a later count of 2 leaves 4.
    void raiseIntervals(int* count) override
    {
        if (intervals < *count)
            intervals = *count;
    }
    int queryShortEdgeStatus() const override { return shortStatus; }
    void setShortEdgeStatus(int status) override { shortStatus = status; }
    // Independent of isFrozen: a test can script a frozen edge whose data is not loaded yet by
    // setting frozen alone.
    bool isFrozenDataLoaded() override { return meshed; }
    void setFrozenDataLoaded(bool loaded) override { meshed = loaded; }
    double queryMinAdjacentFaceSize() override { return 0.0; }

    int id;
    IMeshVertex* start;
    IMeshVertex* end;
    std::vector<IMeshFace*> faces;
    std::vector<INode*> nodes;
    std::vector<IMeshEdge*> subEdges;
    IMeshEdge* parent = nullptr;
    // Not tied to parent, so a sub-edge without a parent can be scripted as a case of its own.
    bool subEdge = false;
    bool virtualEdge = false;
    bool repairEdge = false;
    // Not derived from the end vertices: an edge with the same start and end still answers false
    // until this is set. The length is likewise a plain value and does not follow the vertex
    // positions.
    bool closed = false;
    bool hostElementSize = false;
    bool sideMark = false;
    double length = 1.0;
    int intervals = -1;
    int gradedIntervals = 0;
    int flags = 0;
    double splitParameter = -1.0;
    bool frozen = false;
    int ownNodes = 0;
    int frozenOrder = 0;
    int minElements = -1;
    int shortStatus = -1;
    bool meshed = false;
};

// A face that an edge can carry in its use list (a topology entity).
struct FaceDouble : qorhost::MeshFaceAdapter, ATopology {
    // Both ids live in the ATopology part, which is why this type has no id field of its own.
    explicit FaceDouble(int id) : ATopology(id, id) {}
    // The qualified name reaches the ATopology answer; an unqualified call would come back to this
    // override and recurse without end.
    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return ATopology::queryAppId(); }
    bool isFillet() override { return fillet; }
    bool isVirtual() override { return virtualFace; }
    bool isRepairFace() override { return repairFace; }
    bool usesBaseFaceSize() override { return flagged; }
    int queryMeshType() override { return meshType; }
    bool isMeshed() override { return meshed; }
    // The face is its own base face, so code that looks up the base face ends at the same scripted
    // answers.
    IMeshFace* queryBaseFace() override { return this; }
    // The code is written even when the answer is false, so a caller has to go by the return
    // value. With the defaults it receives 0 and false.
    bool queryHostShape(int* code) override
    {
        *code = tag;
        return hasTag;
    }
    // A separate flag tells whether a size exists, so 0.0 can also be scripted as a real override.
    // The value is written in both cases.
    bool queryOverrideSize(double* size) override
    {
        *size = overrideSize;
        return hasOverrideSize;
    }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i];
        return static_cast<int>(edges.size());
    }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }

    bool fillet = false;
    bool virtualFace = false;
    bool repairFace = false;
    bool flagged = false;
    int meshType = -1;
    bool meshed = false;
    bool hasTag = false;
    int tag = 0;
    bool hasOverrideSize = false;
    double overrideSize = 0.0;
    std::vector<IMeshEdge*> edges;
};

// Members are handed out in the order the test lists them and are borrowed, not owned. No senses
// are kept here.
struct SuperEdgeDouble : qorhost::SuperMeshEdgeAdapter {
    explicit SuperEdgeDouble(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryNumEdges() override { return static_cast<int>(members.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < members.size(); ++i)
            out[i] = members[i];
        return static_cast<int>(members.size());
    }
    // The result 0 is the status; the size itself leaves through the pointer, 0.0 unless a test
    // sets it.
    int getFaceElementSize(double* size) override
    {
        *size = faceSize;
        return 0;
    }
    int isCountAdjusted() override { return countAdjusted; }

    int id;
    std::vector<IMeshEdge*> members;
    double faceSize = 0.0;
    // An int rather than a flag, so a test can script values other than 0 and 1.
    int countAdjusted = 0;
};

}  // namespace edgeutil

#endif
