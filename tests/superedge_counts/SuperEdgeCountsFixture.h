// Interval-count tests of super edges over the reference host: members are
// real mesh edges of straight lines or arcs (frozen through the host's
// frozen lists where a test needs it), and the side's face is a double that
// answers the face values the count rules read.
#ifndef SUPER_EDGE_COUNTS_FIXTURE_H
#define SUPER_EDGE_COUNTS_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "CElementEdge.h"
#include "CSuperMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISuperMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFrozenEdges.h"
#include "qor/qor_records.h"
#include "qor_error.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"

namespace counts_test {

inline int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    }
    return 0;
}

// A loop whose host edge control has the given kind.
struct ControlLoop : qorhost::MeshLoopAdapter {
    explicit ControlLoop(int kind) : kind(kind) {}
    bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* record) override
    {
        record->iKind = kind;
        return kind != 0;
    }
    int kind;
};

// A member whose own state is scripted: its length, faces, the super edges
// told about it, and what asking whether it is meshed or frozen does
// (answer, throw an int as a failing step does, or, left unset, fail as a
// step not in this build yet).
struct FakeEdge : qorhost::MeshEdgeAdapter {
    explicit FakeEdge(int id, double length = 1.0) : id(id), length(length) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    double queryLength() override { return length; }
    void addSuperEdge(ISuperMeshEdge* side) override { sides.push_back(side); }
    int queryNumSuperEdges() override { return static_cast<int>(sides.size()); }
    int getSuperEdges(ISuperMeshEdge** out) override
    {
        std::copy(sides.begin(), sides.end(), out);
        return static_cast<int>(sides.size());
    }
    bool isFrozenDataLoaded() override
    {
        if (!meshedAnswer)
            QOR_NOT_YET_BUILT();
        return meshedAnswer();
    }
    bool isFrozen() override
    {
        if (!frozenAnswer)
            QOR_NOT_YET_BUILT();
        return frozenAnswer();
    }
    bool hasEdgeMark() override { return false; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }

    int id;
    double length;
    std::vector<ISuperMeshEdge*> sides;
    std::vector<IMeshFace*> faces;
    std::function<bool()> meshedAnswer;
    std::function<bool()> frozenAnswer;
};

// The face of a side: every value the count rules and the route tests
// read, settable.  Its base face is itself unless one is set.
struct SideFace : qorhost::MeshFaceAdapter {
    explicit SideFace(int id = 900) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    bool isFillet() override { return fillet; }
    bool isVirtual() override { return virtualFace; }
    IMeshFace* queryBaseFace() override { return base ? base : this; }
    int queryNumVirtualFaces() override { return static_cast<int>(virtualFaces.size()); }
    int getVirtualFaces(IMeshFace** out) override
    {
        std::copy(virtualFaces.begin(), virtualFaces.end(), out);
        return static_cast<int>(virtualFaces.size());
    }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    double queryTargetSize() override { return targetSize; }
    int queryLoopElementCount() override { return explicitCount; }
    double queryLoopElementSize() override { return explicitSize; }
    int queryFilletElementCount(int* mode) override
    {
        ++surfaceCountCalls;
        if (mode)
            *mode = surfaceCountKind;
        return surfaceCount;
    }
    double queryFilletValue() override { return surfaceSize; }
    IFace* queryGeomFace() override { return nullptr; }
    bool queryHostShape(int* code) override
    {
        if (code)
            *code = shapeCode;
        return shapeCode != 0;
    }
    unsigned char queryDecompositionFlagA() override { return divisionData ? 1 : 0; }
    unsigned char queryDecompositionFlagB() override { return facetCheckMark ? 1 : 0; }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        std::copy(loops.begin(), loops.end(), out);
        return static_cast<int>(loops.size());
    }
    bool isSmartSizeTriggered() override { return sizeCheckRequests > 0; }
    void updateSmartSizeTrigger() override { ++sizeCheckRequests; }

    int id;
    bool fillet = false;
    bool virtualFace = false;
    IMeshFace* base = nullptr;
    std::vector<IMeshFace*> virtualFaces;
    double elementSize = 0.0;
    double targetSize = 0.0;
    int explicitCount = 0;
    double explicitSize = 0.0;
    int surfaceCount = 0;
    int surfaceCountKind = -1;
    int surfaceCountCalls = 0;
    double surfaceSize = 0.0;
    int shapeCode = 0;
    bool divisionData = false;
    bool facetCheckMark = false;
    std::vector<IMeshLoop*> loops;
    int sizeCheckRequests = 0;
};

class SuperEdgeCountsTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        createLockedElementEdgeSet();
    }
    void TearDown() override
    {
        MeshGeometryTestBase::TearDown();
        deleteLockedElementEdgeSet();
    }

    // Straight edges along the x axis between consecutive stations (host
    // ids 201, 202, ... in order; four facet segments each).  Frozen lists
    // and attributes set before the call are answered by the host.
    void useStations(const std::vector<double>& stations)
    {
        qorhost::ReferenceGeometry g;
        std::vector<int> vertices;
        for (double x : stations)
            vertices.push_back(g.addVertex(x, 0.0, 0.0));
        for (size_t i = 0; i + 1 < vertices.size(); ++i)
            g.addLine(vertices[i], vertices[i + 1], 4);
        use(std::move(g));
        frozen.install(host);
    }

    // Makes edge `id` from a to b frozen with `nodes` evenly spaced nodes
    // (call before useStations).
    void freeze(int id, double a, double b, int nodes)
    {
        qorhost::HostFrozenEdge list;
        for (int i = 0; i < nodes; ++i) {
            const double t = static_cast<double>(i) / (nodes - 1);
            list.nodeIds.push_back(100 * id + i);
            list.xyz.push_back({a + t * (b - a), 0.0, 0.0});
            list.parameters.push_back(t);
        }
        frozen.edges[id] = list;
        attributes.frozenEdges.insert(id);
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    CSuperMeshEdge* side(const std::vector<int>& ids, IMeshFace* face = nullptr)
    {
        std::vector<IMeshEdge*> members;
        for (int id : ids)
            members.push_back(edge(id));
        return sideOf(members, face);
    }
    CSuperMeshEdge* sideOf(std::vector<IMeshEdge*> members, IMeshFace* face = nullptr)
    {
        return dynamic_cast<CSuperMeshEdge*>(
            factory().createSuperMeshEdge(static_cast<int>(members.size()), members.data(), face));
    }

    // The counts the members answer now.
    std::vector<int> memberCounts(const std::vector<int>& ids)
    {
        std::vector<int> out;
        for (int id : ids)
            out.push_back(edge(id)->queryIntervals());
        return out;
    }

    qorhost::ReferenceFrozenEdges frozen;
};

}  // namespace counts_test

#endif
