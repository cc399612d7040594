// The dependent-face entry through the flat interface: an unmeshed source
// answers 268, a missing face 1, and the record is not kept afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
#include "ReferenceFrozenEdges.h"
#include "qor/qor.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSweepErrorTypes.h"

namespace {

using SquareDependencies = qorhost::ReferenceFaceDependencies;

// The record of source square 0 and target square 1, sides paired in order.
struct DependentEntryRecord {
    std::vector<int32_t> masters, masterSenses, targets, targetSenses;
    QOR_TzFaceDependency record{};

    DependentEntryRecord()
    {
        for (int side = 0; side < 4; ++side) {
            masters.push_back(SquareDependencies::squareEdge(0, side));
            masterSenses.push_back(1);
            targets.push_back(SquareDependencies::squareEdge(1, side));
            targetSenses.push_back(1);
        }
        record.iMasterFaceId = SquareDependencies::squareFace(0);
        record.iTargetFaceId = SquareDependencies::squareFace(1);
        record.iNumEdgePairs = 4;
        record.piMasterEdgeIds = masters.data();
        record.piMasterEdgeSenses = masterSenses.data();
        record.piTargetEdgeIds = targets.data();
        record.piTargetEdgeSenses = targetSenses.data();
        record.iCsysKind = 3;
    }
};

class DependentFaceEntry : public ::testing::Test {
protected:
    void TearDown() override
    {
        qorSurfaceDependencyMesher::releaseInstance();
        if (m_bStarted)
            qorEnd();
    }

    int start(int shape = 3, int flags = 0x2, double scale = 1.0)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.defaultFaceSize = 0.25 * scale;
        options.elementShape = shape;
        options.mesherOption = shape == 3 ? 5 : 1;
        options.optionFlags = flags;
        m_pzRun = std::make_unique<qorhost::FlatRun>(SquareDependencies::separateSquares(2).scaled(scale), options);
        if (m_bHostDependencies)
            dependencies.install(m_pzRun->host());
        frozen.install(m_pzRun->host());
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return 0;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    // The host's own dependency records (target faces of the host).
    SquareDependencies dependencies;
    bool m_bHostDependencies = false;
    // Edges the host reports frozen through mating.
    qorhost::ReferenceFrozenEdges frozen;
};

TEST_F(DependentFaceEntry, AnUnmeshedSourceAnswers268AndLeavesTheTargetUnmeshed)
{
    ASSERT_EQ(start(), 0);
    DependentEntryRecord r;
    EXPECT_EQ(qorMeshDependentFace(&r.record), 268);
    EXPECT_EQ(qorQueryNumFaceElements(SquareDependencies::squareFace(1)), 0);
    ASSERT_TRUE(qorSurfaceDependencyMesher::hasInstance());
    EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
}

TEST_F(DependentFaceEntry, AMissingRecordOrFaceAnswersOne)
{
    ASSERT_EQ(start(), 0);
    EXPECT_NE(qorMeshDependentFace(nullptr), 0);
    DependentEntryRecord unknown;
    unknown.record.iMasterFaceId = 999999;
    EXPECT_EQ(qorMeshDependentFace(&unknown.record), 1);
    DependentEntryRecord same;
    same.record.iTargetFaceId = same.record.iMasterFaceId;
    EXPECT_EQ(qorMeshDependentFace(&same.record), 1);
}

}  // namespace

namespace {

// A face's mesh as the flat queries give it.
struct DependentEntryMesh {
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<int> counts;
    std::vector<int> nodes;  // eight slots per element

    explicit DependentEntryMesh(int face)
    {
        const int n = std::max(qorQueryNumFaceNodes(face), 0);
        ids.resize(static_cast<size_t>(n) + 1);
        xyz.resize(3 * (static_cast<size_t>(n) + 1));
        std::vector<double> uv(2 * (static_cast<size_t>(n) + 1));
        const int got = n > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
        ids.resize(static_cast<size_t>(std::max(got, 0)));
        const int m = std::max(qorQueryNumFaceElements(face), 0);
        std::vector<int> elements(static_cast<size_t>(m) + 1);
        counts.resize(static_cast<size_t>(m) + 1);
        nodes.resize(8 * (static_cast<size_t>(m) + 1));
        const int written = m > 0 ? qorQueryFaceElements(face, elements.data(), counts.data(), nodes.data()) : 0;
        counts.resize(static_cast<size_t>(std::max(written, 0)));
    }

    int find(int id) const
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (std::abs(ids[i]) == std::abs(id))
                return static_cast<int>(i);
        return -1;
    }
    const double* at(int id) const
    {
        const int i = find(id);
        return i < 0 ? nullptr : &xyz[3 * static_cast<size_t>(i)];
    }
    // Twice the signed area about +z of element e, summed over its fan.
    double area2(size_t e) const
    {
        double sum = 0.0;
        const int k = counts[e];
        const double* p0 = at(nodes[8 * e]);
        for (int j = 1; j + 1 < k && p0 != nullptr; ++j) {
            const double* p = at(nodes[8 * e + static_cast<size_t>(j)]);
            const double* q = at(nodes[8 * e + static_cast<size_t>(j) + 1]);
            if (p == nullptr || q == nullptr)
                return 0.0;
            sum += (p[0] - p0[0]) * (q[1] - p0[1]) - (p[1] - p0[1]) * (q[0] - p0[0]);
        }
        return sum;
    }
};

// The target's mesh is the source's moved by `shift` along x: each target
// node stands on a source node moved, the elements correspond over those
// nodes, every element has a positive area and the areas sum to 1.
void expectShiftedCopy(int sourceFace, int targetFace, double shift, double scale = 1.0)
{
    const double tolerance = 1e-9 * scale;
    const DependentEntryMesh a(sourceFace);
    const DependentEntryMesh b(targetFace);
    ASSERT_FALSE(a.counts.empty());
    ASSERT_EQ(b.ids.size(), a.ids.size());
    ASSERT_EQ(b.counts.size(), a.counts.size());
    std::vector<int> toSource(b.ids.size(), -1);
    for (size_t i = 0; i < b.ids.size(); ++i) {
        for (size_t j = 0; j < a.ids.size() && toSource[i] < 0; ++j)
            if (std::fabs(b.xyz[3 * i] - shift - a.xyz[3 * j]) <= tolerance &&
                std::fabs(b.xyz[3 * i + 1] - a.xyz[3 * j + 1]) <= tolerance &&
                std::fabs(b.xyz[3 * i + 2] - a.xyz[3 * j + 2]) <= tolerance)
                toSource[i] = std::abs(a.ids[j]);
        double best = 1e300;
        for (size_t j = 0; j < a.ids.size(); ++j)
            best = std::min(best, std::hypot(b.xyz[3 * i] - shift - a.xyz[3 * j], b.xyz[3 * i + 1] - a.xyz[3 * j + 1]));
        EXPECT_GE(toSource[i], 0) << "target node " << b.ids[i] << " nearest " << best / scale;
    }
    auto canonical = [](std::vector<int> t) {
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    };
    std::vector<std::vector<int>> fromSource, fromTarget;
    double total = 0.0;
    for (size_t e = 0; e < b.counts.size(); ++e) {
        std::vector<int> t;
        for (int k = 0; k < b.counts[e]; ++k) {
            const int at = b.find(b.nodes[8 * e + static_cast<size_t>(k)]);
            t.push_back(at < 0 ? -1 : toSource[static_cast<size_t>(at)]);
        }
        fromTarget.push_back(canonical(t));
        const double area = b.area2(e);
        EXPECT_GT(area, 0.0) << "target element " << e;
        total += 0.5 * area;
    }
    for (size_t e = 0; e < a.counts.size(); ++e) {
        std::vector<int> t;
        for (int k = 0; k < a.counts[e]; ++k)
            t.push_back(std::abs(a.nodes[8 * e + static_cast<size_t>(k)]));
        fromSource.push_back(canonical(t));
    }
    std::sort(fromSource.begin(), fromSource.end());
    std::sort(fromTarget.begin(), fromTarget.end());
    EXPECT_EQ(fromTarget, fromSource);
    EXPECT_NEAR(total / (scale * scale), 1.0, 1e-9);
}

// A source meshed by an earlier request is copied, whatever generator the
// host's answers give the target's sample mesh (one that adds interior
// points, as option flag 0x2 with a host answering 0 and the quadrilateral
// road without the flag both do, once left points the copy could not pair:
// code 32).
TEST_F(DependentFaceEntry, ASourceMeshedInAnEarlierRequestIsCopiedOntoTheTarget)
{
    struct Case {
        int shape;
        int flags;
    };
    for (const Case c : {Case{3, 0x2}, Case{3, 0}, Case{4, 0x2}, Case{4, 0}}) {
        SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " flags " << c.flags);
        ASSERT_EQ(start(c.shape, c.flags), 0);
        int source = SquareDependencies::squareFace(0);
        ASSERT_EQ(qorMeshFaces(1, &source), 0);
        ASSERT_GT(qorQueryNumFaceElements(source), 0);
        DependentEntryRecord r;
        EXPECT_EQ(qorMeshDependentFace(&r.record), 0);
        expectShiftedCopy(source, SquareDependencies::squareFace(1), 2.0);
        EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
        qorSurfaceDependencyMesher::releaseInstance();
        qorEnd();
        m_bStarted = false;
    }
}

// With the mesh-first flag an unmeshed source is meshed by the request and
// copied; without it the request answers 268 (above).
TEST_F(DependentFaceEntry, TheMeshFirstFlagMeshesTheSourceAndCopiesIt)
{
    for (const int shape : {3, 4}) {
        SCOPED_TRACE(::testing::Message() << "shape " << shape);
        ASSERT_EQ(start(shape), 0);
        DependentEntryRecord r;
        r.record.bMeshSourceFirst = true;
        EXPECT_EQ(qorMeshDependentFace(&r.record), 0);
        expectShiftedCopy(SquareDependencies::squareFace(0), SquareDependencies::squareFace(1), 2.0);
        // Asked again, the meshed target is left as it is.
        const int elements = qorQueryNumFaceElements(SquareDependencies::squareFace(1));
        EXPECT_EQ(qorMeshDependentFace(&r.record), 0);
        EXPECT_EQ(qorQueryNumFaceElements(SquareDependencies::squareFace(1)), elements);
        expectShiftedCopy(SquareDependencies::squareFace(0), SquareDependencies::squareFace(1), 2.0);
        qorSurfaceDependencyMesher::releaseInstance();
        qorEnd();
        m_bStarted = false;
    }
}

// The target-face entry copies each host target from its meshed source;
// a meshed target is left as it is (the answer is then the host's record
// answer, the source's id), ids that are no targets are passed over, and a
// record the host does not fill is a sweep error 209; faces not made yet
// are passed over.
TEST_F(DependentFaceEntry, TheTargetFaceEntryCopiesTheHostsTargets)
{
    dependencies.addSquareTarget(1, 0);
    m_bHostDependencies = true;
    ASSERT_EQ(start(4), 0);
    int source = SquareDependencies::squareFace(0);
    ASSERT_EQ(qorMeshFaces(1, &source), 0);
    const int target = SquareDependencies::squareFace(1);
    // The entry works on faces its caller (a sweep) has made.
    ASSERT_NE(CMeshGeomFactory::getInstance()->getMeshSurface(target, 0, 0), nullptr);
    const int ids[3] = {999999, source, target};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshTargetFaces(3, ids), 0);
    expectShiftedCopy(source, target, 2.0);
    EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
    const int elements = qorQueryNumFaceElements(target);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshTargetFaces(1, &target), source);
    EXPECT_EQ(qorQueryNumFaceElements(target), elements);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshTargetFaces(0, nullptr), 0);
}

TEST_F(DependentFaceEntry, ATargetRecordTheHostLeavesEmptyIsASweepError)
{
    dependencies.addTarget(SquareDependencies::squareFace(1), 0);
    m_bHostDependencies = true;
    ASSERT_EQ(start(), 0);
    const int target = SquareDependencies::squareFace(1);
    ASSERT_NE(CMeshGeomFactory::getInstance()->getMeshSurface(target, 0, 0), nullptr);
    int thrown = 0;
    try {
        qorSurfaceMesherAdaptor::meshTargetFaces(1, &target);
    } catch (qor_TeSweepErrorType code) {
        thrown = code;
    }
    EXPECT_EQ(thrown, QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH);
    EXPECT_EQ(qorQueryNumFaceElements(target), 0);
    EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
}

// Mating: with the mesh-first flag, a source whose edges the host reports
// frozen through mating (and a target with none) makes the record turn
// round, so the other square is meshed and copied onto it; an ambiguous
// pair (edges of both so reported, more on the source) is refused with 1.
TEST_F(DependentFaceEntry, EdgesFrozenThroughMatingTurnTheRecordRound)
{
    frozen.frozenThroughMating = {SquareDependencies::squareEdge(0, 0), SquareDependencies::squareEdge(0, 2)};
    ASSERT_EQ(start(), 0);
    DependentEntryRecord r;
    r.record.bMeshSourceFirst = true;
    EXPECT_EQ(qorMeshDependentFace(&r.record), 0);
    EXPECT_EQ(r.record.iMasterFaceId, SquareDependencies::squareFace(1));
    EXPECT_EQ(r.record.iTargetFaceId, SquareDependencies::squareFace(0));
    expectShiftedCopy(SquareDependencies::squareFace(1), SquareDependencies::squareFace(0), -2.0);
}

TEST_F(DependentFaceEntry, AnAmbiguousMatingPairIsRefused)
{
    frozen.frozenThroughMating = {SquareDependencies::squareEdge(0, 0), SquareDependencies::squareEdge(0, 2),
                                  SquareDependencies::squareEdge(1, 1)};
    ASSERT_EQ(start(), 0);
    DependentEntryRecord r;
    r.record.bMeshSourceFirst = true;
    EXPECT_EQ(qorMeshDependentFace(&r.record), 1);
    EXPECT_EQ(r.record.iMasterFaceId, SquareDependencies::squareFace(0));
    EXPECT_EQ(qorQueryNumFaceElements(SquareDependencies::squareFace(0)), 0);
    EXPECT_EQ(qorQueryNumFaceElements(SquareDependencies::squareFace(1)), 0);
    EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
}

// The mesh-first road at scales far from 1: the same copy, moved by the
// scaled shift.
TEST_F(DependentFaceEntry, TheMeshFirstRoadHoldsAtAnyScale)
{
    for (const double scale : {1e-6, 1e6}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        ASSERT_EQ(start(3, 0x2, scale), 0);
        DependentEntryRecord r;
        r.record.bMeshSourceFirst = true;
        EXPECT_EQ(qorMeshDependentFace(&r.record), 0);
        expectShiftedCopy(SquareDependencies::squareFace(0), SquareDependencies::squareFace(1), 2.0 * scale, scale);
        qorSurfaceDependencyMesher::releaseInstance();
        qorEnd();
        m_bStarted = false;
    }
}

// The face request's own dependent road (both squares in one request, the
// host naming 302 a target of 301) gives the same copy at these scales.
TEST_F(DependentFaceEntry, TheFaceRequestsDependentRoadHoldsAtAnyScale)
{
    dependencies.addSquareTarget(1, 0);
    m_bHostDependencies = true;
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        ASSERT_EQ(start(3, 0x2, scale), 0);
        int faces[2] = {SquareDependencies::squareFace(0), SquareDependencies::squareFace(1)};
        EXPECT_EQ(qorMeshFaces(2, faces), 0);
        expectShiftedCopy(faces[0], faces[1], 2.0 * scale, scale);
        qorSurfaceDependencyMesher::releaseInstance();
        qorEnd();
        m_bStarted = false;
    }
}

}  // namespace
