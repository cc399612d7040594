// The mapped, dependent-face and mapped face-road entries driven as an
// outside host drives them: the flat interface on the reference host, with
// faces and records a host may hand over (slivers, short edges, slits,
// loops touching themselves, records that do not mate, lying counts, an
// abort at any callback), every mesh read back through the flat queries.
// A request answers a code or hands back sound meshes: never 0 over a
// broken one, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FaceMeshAudit.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
#include "ReferenceMeshAttributes.h"
#include "qor/qor.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

using qorhost::ReferenceGeometry;
using Dependencies = qorhost::ReferenceFaceDependencies;

// One driver over a model meshed with quadrilaterals, 2-D mesher option 3.
struct OutsideRun {
    ReferenceGeometry model;
    qorhost::ReferenceMeshAttributes attributes;
    std::unique_ptr<qorhost::FlatRun> run;

    OutsideRun(ReferenceGeometry g, double size, bool attemptMapping = false, int shape = 4, int mesherOption = 3)
        : model(std::move(g))
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = shape;
        options.faceElementType = shape;
        options.mesherOption = mesherOption;
        options.defaultFaceSize = size;
        run = std::make_unique<qorhost::FlatRun>(model, options);
        if (attemptMapping)
            run->host().meshOptions.on_queryAttemptMapping = [] { return true; };
    }
    ~OutsideRun()
    {
        qorhost::CallLog::setCallObserver(nullptr);
        qorSurfaceDependencyMesher::releaseInstance();
        qorEnd();
    }
    OutsideRun(const OutsideRun&) = delete;
    OutsideRun& operator=(const OutsideRun&) = delete;

    int start()
    {
        attributes.install(run->host());
        return run->init();
    }
    std::vector<int> faceIds() const
    {
        std::vector<int> ids;
        for (const ReferenceGeometry::Face& f : model.faces())
            ids.push_back(f.id);
        return ids;
    }
    int mapAll()
    {
        std::vector<int> ids = faceIds();
        return qorMapMeshFaces(static_cast<int>(ids.size()), ids.data());
    }
    int meshAll()
    {
        std::vector<int> ids = faceIds();
        return qorMeshFaces(static_cast<int>(ids.size()), ids.data());
    }
    int elementsOfModel() const
    {
        int n = 0;
        for (const ReferenceGeometry::Face& f : model.faces())
            n += std::max(0, qorQueryNumFaceElements(f.id));
        return n;
    }
};

// A face reported as mapped holds a grid: quadrilaterals only, every inner
// node in four of them.
void expectGridWhereMapped(int face, bool threeSided = false)
{
    if (qorWasFaceMappedMeshed(face) != 1)
        return;
    const int m = qorQueryNumFaceElements(face);
    ASSERT_GT(m, 0) << "face " << face << " is reported mapped without a mesh";
    std::vector<int> ids(static_cast<size_t>(m) + 1), counts(ids.size()), nodes(8 * ids.size());
    ASSERT_EQ(qorQueryFaceElements(face, ids.data(), counts.data(), nodes.data()), m);
    // A three-sided face's grid closes on one corner with a row of
    // triangles; any other mapped face holds quadrilaterals only.
    int triangles = 0;
    std::map<int, int> uses;
    std::map<std::pair<int, int>, int> sides;
    for (int e = 0; e < m; ++e) {
        const int c = counts[static_cast<size_t>(e)];
        ASSERT_TRUE(c == 4 || (c == 3 && threeSided)) << "face " << face;
        triangles += c == 3 ? 1 : 0;
        for (int k = 0; k < c; ++k) {
            const int a = std::abs(nodes[static_cast<size_t>(8 * e + k)]);
            const int b = std::abs(nodes[static_cast<size_t>(8 * e + (k + 1) % c)]);
            ++uses[a];
            ++sides[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::set<int> boundary;
    for (const auto& [side, n] : sides)
        if (n == 1) {
            boundary.insert(side.first);
            boundary.insert(side.second);
        }
    int irregular = 0;
    for (const auto& [node, n] : uses)
        irregular += boundary.count(node) == 0 && n != 4 ? 1 : 0;
    if (triangles == 0)
        EXPECT_EQ(irregular, 0) << "face " << face;
}

// Every face with elements holds a sound mesh over its edge meshes (areas
// summing to what its loops enclose, no turned or flat element, no unused
// node); after an answer of 0 every face has one.
void expectSoundOrRefused(const OutsideRun& r, int code, const std::string& what)
{
    for (const ReferenceGeometry::Face& f : r.model.faces()) {
        const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(r.model, f.id);
        if (code == 0)
            EXPECT_GT(audit.elements, 0) << what << ": face " << f.id << " answered 0 without a mesh";
        if (audit.elements > 0) {
            EXPECT_TRUE(audit.soundAnyShape()) << what << ": face " << f.id << ": " << audit.describe();
            expectGridWhereMapped(f.id, f.loops.size() == 1 && f.loops[0].edges.size() == 3);
        } else {
            EXPECT_EQ(qorWasFaceMappedMeshed(f.id), 0) << what << ": face " << f.id;
        }
    }
}

ReferenceGeometry polygon(const std::vector<std::array<double, 2>>& corners)
{
    return ReferenceGeometry::planarPolygon(corners, 4);
}

// Unit squares in a 3 x 3 grid, sharing their sides (faces row by row).
ReferenceGeometry gridOfSquares()
{
    std::vector<std::array<double, 2>> points;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            points.push_back({static_cast<double>(i), static_cast<double>(j)});
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            faces.push_back({4 * j + i, 4 * j + i + 1, 4 * (j + 1) + i + 1, 4 * (j + 1) + i});
    return ReferenceGeometry::planarFaceSet(points, faces, 4);
}

// Four trapezoids in a ring about a square hole, each sharing its slanted
// sides with its neighbours.
ReferenceGeometry ringOfTrapezoids()
{
    const std::vector<std::array<double, 2>> points = {{0, 0}, {4, 0}, {4, 4}, {0, 4},
                                                       {1, 1}, {3, 1}, {3, 3}, {1, 3}};
    return ReferenceGeometry::planarFaceSet(points, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}, 4);
}

struct ShapeCase {
    const char* name;
    ReferenceGeometry model;
    double size;
};

std::vector<ShapeCase> awkwardShapes()
{
    return {
        {"sliver side", polygon({{0, 0}, {4, 0}, {4, 0.02}, {0, 1}}), 0.25},
        {"short edge", polygon({{0, 0}, {0.002, 0}, {4, 0}, {4, 2}, {0, 2}}), 0.25},
        {"five corners", polygon({{0, 0}, {4, 0}, {4, 2}, {2, 2.1}, {0, 2}}), 0.25},
        {"six corners", polygon({{0, 0}, {2, 0.05}, {4, 0}, {4, 2}, {2, 2.05}, {0, 2}}), 0.25},
        {"three sides", polygon({{0, 0}, {4, 0}, {0, 3}}), 0.25},
        {"thin strip", polygon({{0, 0}, {100, 0}, {100, 0.1}, {0, 0.1}}), 0.5},
        {"reflex corner", polygon({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}), 0.25},
        {"loop touching itself", ReferenceGeometry::touchingLoopPlate(), 0.25},
        {"slit", ReferenceGeometry::slitSquare(), 0.25},
        {"quarter annulus at a huge size", ReferenceGeometry::quarterAnnulus(), 1e300},
    };
}

// Through the map entry and through the face road with attempt mapping.
TEST(MapEntriesFromOutside, AwkwardFacesAnswerACodeOrASoundMesh)
{
    for (const ShapeCase& c : awkwardShapes())
        for (const bool faceRoad : {false, true}) {
            const std::string what = std::string(c.name) + (faceRoad ? ", face road" : ", map entry");
            SCOPED_TRACE(what);
            OutsideRun r(c.model, c.size, faceRoad);
            ASSERT_EQ(r.start(), 0);
            const int code = faceRoad ? r.meshAll() : r.mapAll();
            EXPECT_GE(code, 0);
            expectSoundOrRefused(r, code, what);
        }
}

// The element and edge-mesh counts of the map entry do not depend on the
// model's unit (a thin strip's short sides, 1e-7 at a millionth, are no
// sides of no length).
TEST(MapEntriesFromOutside, TheMapEntryCountsTheSameInEveryUnit)
{
    const std::vector<ShapeCase> shapes = {
        {"thin strip", polygon({{0, 0}, {100, 0}, {100, 0.1}, {0, 0.1}}), 0.5},
        {"short edge", polygon({{0, 0}, {0.002, 0}, {4, 0}, {4, 2}, {0, 2}}), 0.25},
        {"five corners", polygon({{0, 0}, {4, 0}, {4, 2}, {2, 2.1}, {0, 2}}), 0.25},
        {"six corners", polygon({{0, 0}, {2, 0.05}, {4, 0}, {4, 2}, {2, 2.05}, {0, 2}}), 0.25},
        {"three sides", polygon({{0, 0}, {4, 0}, {0, 3}}), 0.25},
        {"quarter annulus", ReferenceGeometry::quarterAnnulus(), 0.2},
    };
    for (const ShapeCase& c : shapes) {
        std::vector<int> first;
        for (const double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            OutsideRun r(c.model.scaled(scale), c.size * scale);
            ASSERT_EQ(r.start(), 0);
            const int code = r.mapAll();
            EXPECT_EQ(code, 0);
            expectSoundOrRefused(r, code, c.name);
            std::vector<int> counts{code};
            for (const ReferenceGeometry::Face& f : r.model.faces()) {
                counts.push_back(qorQueryNumFaceElements(f.id));
                counts.push_back(qorWasFaceMappedMeshed(f.id));
                for (const ReferenceGeometry::Loop& l : f.loops)
                    for (int e : l.edges)
                        counts.push_back(qorQueryNumEdgeNodes(e));
            }
            EXPECT_EQ(counts[2], 1) << "not mapped";
            if (scale == 1.0)
                first = counts;
            else
                EXPECT_EQ(counts, first);
        }
    }
}

// Rows closer to a curved side than the host's facets lie to it: a sound
// grid, or, when the final check refuses the grid, no element and none of
// its own nodes, and the face is not reported mapped.
TEST(MapEntriesFromOutside, ARefusedGridLeavesNoNodeOfItsOwnAndNoMappedFace)
{
    OutsideRun r(ReferenceGeometry::quarterAnnulus(), 0.2);
    const ReferenceGeometry::Face& face = r.model.faces().front();
    // 600 rows between the arcs (radial sides of length 1), the inner arc's
    // facets 0.005 inside it.
    for (int side : {0, 2})
        r.attributes.edgeMeshControls[face.loops[0].edges[static_cast<size_t>(side)]] = {3, 600.0};
    ASSERT_EQ(r.start(), 0);
    int id = face.id;
    const int code = qorMapMeshFaces(1, &id);
    if (code == 0) {
        // The rows are placed soundly: the grid comes back.
        expectSoundOrRefused(r, code, "fine rows");
        EXPECT_EQ(qorWasFaceMappedMeshed(id), 1);
        EXPECT_EQ(qorQueryNumFaceElements(id), 600 * (qorQueryNumEdgeNodes(face.loops[0].edges[1]) - 1));
        return;
    }
    EXPECT_GT(code, 0);
    EXPECT_EQ(qorQueryNumFaceElements(id), 0);
    EXPECT_EQ(qorWasFaceMappedMeshed(id), 0);
    std::set<int> edgeNodes;
    for (int edge : face.loops[0].edges) {
        std::vector<int> ids;
        std::vector<qorhost::AuditPoint> points;
        qorhost::queryEdgeChain(edge, ids, points);
        edgeNodes.insert(ids.begin(), ids.end());
    }
    EXPECT_LE(qorQueryNumFaceNodes(id), static_cast<int>(edgeNodes.size()));
}

// Host counts on the common edge's neighbours: counts that cannot hold
// together, or lie (negative, beyond any memory), give a code the host
// sees or sound grids, and the face road the same.
TEST(MapEntriesFromOutside, HostCountsThatConflictOrLieGiveACodeOrSoundGrids)
{
    struct Case {
        const char* name;
        std::map<int, int> counts;  // edge -> host element count
    };
    // Face 301: 201 bottom, 202 common, 203 top, 204 left; face 302: 205
    // bottom, 206 right, 207 top.
    const Case cases[] = {
        {"left and right disagree", {{204, 4}, {206, 6}}},
        {"opposite sides disagree", {{201, 7}, {203, 9}}},
        {"a negative count", {{201, -3}}},
        {"a count of INT_MAX", {{201, INT_MAX}}},
        {"a count of 10^8", {{201, 100000000}}},
    };
    for (const Case& c : cases)
        for (const bool faceRoad : {false, true}) {
            const std::string what = std::string(c.name) + (faceRoad ? ", face road" : ", map entry");
            SCOPED_TRACE(what);
            OutsideRun r(ReferenceGeometry::rectanglesOnACommonEdge(), 0.25, faceRoad);
            for (const auto& [edge, count] : c.counts)
                r.attributes.edgeMeshControls[edge] = {3, static_cast<double>(count)};
            ASSERT_EQ(r.start(), 0);
            const int code = faceRoad ? r.meshAll() : r.mapAll();
            EXPECT_GE(code, 0);
            if (faceRoad) {
                expectSoundOrRefused(r, code, what);
                continue;
            }
            // Some faces failing: the mapped entry answers 0 over the others.
            for (const ReferenceGeometry::Face& f : r.model.faces()) {
                const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(r.model, f.id);
                if (audit.elements > 0) {
                    EXPECT_TRUE(audit.soundAnyShape()) << what << ": face " << f.id << ": " << audit.describe();
                    expectGridWhereMapped(f.id);
                }
            }
        }
}

// A count beyond any memory on an edge of one face only (201, on face 301)
// fails that face alone with a code on both roads, at any scale; the other
// face (302, across the common edge) gets its sound mesh, mapped on the map
// entry, and the request answers the failed face's code.
TEST(MapEntriesFromOutside, AHugeCountOnOneFacesEdgeFailsThatFaceAloneOnBothRoads)
{
    for (const double scale : {1.0, 1e-6, 1e6})
        for (const int count : {INT_MAX, 100000000})
            for (const bool faceRoad : {false, true}) {
                const std::string what = std::to_string(count) + " at scale " + std::to_string(scale) +
                                         (faceRoad ? ", face road" : ", map entry");
                SCOPED_TRACE(what);
                OutsideRun r(ReferenceGeometry::rectanglesOnACommonEdge().scaled(scale), 0.25 * scale, faceRoad);
                r.attributes.edgeMeshControls[201] = {3, static_cast<double>(count)};
                ASSERT_EQ(r.start(), 0);
                const int code = faceRoad ? r.meshAll() : r.mapAll();
                EXPECT_GT(code, 0);
                EXPECT_EQ(qorQueryNumFaceElements(301), 0);
                EXPECT_GT(qorQueryNumFaceElements(302), 0);
                bool told = false;
                for (const qorhost::HostErrorReport& e : r.run->host().errorHandler.fatalErrors)
                    told = told || (e.code == code && e.entityKind == 1 && e.entityId == 301);
                EXPECT_TRUE(told) << "answer " << code << " not told for face 301";
                expectSoundOrRefused(r, code, what);
                if (!faceRoad)
                    EXPECT_EQ(qorWasFaceMappedMeshed(302), 1);
            }
}

// Ids unknown or named twice, and records or counts a host should not
// send: codes, no crash, and the faces that can be meshed are.
TEST(MapEntriesFromOutside, IdListsAndRecordsAHostShouldNotSendAreAnsweredWithCodes)
{
    OutsideRun r(Dependencies::squareAndRectangle(1.0, 1.0, false), 0.25);
    ASSERT_EQ(r.start(), 0);
    int twice[2] = {301, 301};
    EXPECT_EQ(qorMapMeshFaces(INT_MAX, nullptr), 111);
    EXPECT_EQ(qorMapMeshFaces(2, twice), 0);
    EXPECT_EQ(qorQueryNumFaceElements(301), 16);
    EXPECT_EQ(qorWasFaceMappedMeshed(301), 1);
    int withUnknown[3] = {-5, 302, 0};
    EXPECT_EQ(qorMapMeshFaces(3, withUnknown), 19);
    EXPECT_EQ(qorQueryNumFaceElements(302), 16);

    // Pair arrays a host left out, or a count of no pairs, for faces that
    // are meshed already.
    QOR_TzFaceDependency record{};
    record.iMasterFaceId = 301;
    record.iTargetFaceId = 302;
    record.iCsysKind = 3;
    for (const int pairs : {INT_MAX, -4, 0}) {
        SCOPED_TRACE(pairs);
        record.iNumEdgePairs = pairs;
        EXPECT_GE(qorMeshDependentFace(&record), 0);
        EXPECT_EQ(qorQueryNumFaceElements(302), 16);
        expectSoundOrRefused(r, 0, "record without pairs");
    }
}

// A dependency record pairing the source's sides with the target's.
struct PairedRecord {
    std::vector<int32_t> masters, masterSenses, targets, targetSenses;
    QOR_TzFaceDependency record{};

    PairedRecord(int source, int target, const std::vector<std::array<int, 4>>& pairs)
    {
        for (const std::array<int, 4>& p : pairs) {
            masters.push_back(p[0]);
            masterSenses.push_back(p[1]);
            targets.push_back(p[2]);
            targetSenses.push_back(p[3]);
        }
        record.iMasterFaceId = source;
        record.iTargetFaceId = target;
        record.iNumEdgePairs = static_cast<int>(pairs.size());
        record.piMasterEdgeIds = masters.data();
        record.piMasterEdgeSenses = masterSenses.data();
        record.piTargetEdgeIds = targets.data();
        record.piTargetEdgeSenses = targetSenses.data();
        record.iCsysKind = 3;
        record.bMeshSourceFirst = true;
    }
};

const std::vector<std::array<int, 4>> kSideBySide = {{201, 1, 205, 1}, {202, 1, 206, 1}, {203, 1, 207, 1},
                                                     {204, 1, 208, 1}};

// Records whose source and target do not mate as given: the copy is a sound
// mesh of the target or a code with no mesh on it; the source meshed first
// stays sound either way.
TEST(MapEntriesFromOutside, DependentRecordsThatDoNotMateCopySoundlyOrAnswerACode)
{
    struct Case {
        const char* name;
        double width, height;
        bool splitBottom;
        std::vector<std::array<int, 4>> pairs;
        int code;  // -1: 0 or any code
        int source = 301, target = 302;
    };
    const std::vector<Case> cases = {
        {"side by side", 1, 1, false, kSideBySide, 0},
        {"turned a quarter", 1, 1, false, {{201, 1, 206, 1}, {202, 1, 207, 1}, {203, 1, 208, 1}, {204, 1, 205, 1}}, 0},
        {"mirrored", 1, 1, false, {{201, 1, 205, -1}, {202, 1, 208, -1}, {203, 1, 207, -1}, {204, 1, 206, -1}}, -1},
        {"mirrored, senses kept", 1, 1, false,
         {{201, 1, 205, 1}, {202, 1, 208, 1}, {203, 1, 207, 1}, {204, 1, 206, 1}}, -1},
        {"twice the size", 2, 2, false, kSideBySide, 0},
        {"stretched", 3, 1, false, kSideBySide, 0},
        {"a side cut in two", 1, 1, true, {{201, 1, 205, 1}, {202, 1, 207, 1}, {203, 1, 208, 1}, {204, 1, 209, 1}}, -1},
        {"edges no face has", 1, 1, false, {{201, 1, 905, 1}, {902, 1, 206, 1}, {203, 1, 207, 1}, {204, 1, 208, 1}}, -1},
        {"a pair named twice", 1, 1, false, {{201, 1, 205, 1}, {201, 1, 205, 1}, {203, 1, 207, 1}, {204, 1, 208, 1}}, -1},
        {"no pairs", 1, 1, false, {}, -1},
        {"the source its own target", 1, 1, false, {{201, 1, 201, 1}}, 1, 301, 301},
        {"an unknown target", 1, 1, false, {{201, 1, 205, 1}}, 1, 301, 999},
        {"an unknown source", 1, 1, false, {{201, 1, 205, 1}}, 1, 999, 302},
    };
    for (const Case& c : cases)
        for (const int shape : {4, 3}) {
            const std::string what = std::string(c.name) + (shape == 4 ? ", quadrilaterals" : ", triangles");
            SCOPED_TRACE(what);
            OutsideRun r(Dependencies::squareAndRectangle(c.width, c.height, c.splitBottom), 0.25, false, shape,
                         shape == 3 ? 5 : 1);
            ASSERT_EQ(r.start(), 0);
            PairedRecord record(c.source, c.target, c.pairs);
            const int code = qorMeshDependentFace(&record.record);
            if (c.code >= 0)
                EXPECT_EQ(code, c.code);
            EXPECT_GE(code, 0);
            const qorhost::FaceMeshAudit target = qorhost::auditPlanarFaceMesh(r.model, 302);
            if (code == 0) {
                EXPECT_GT(target.elements, 0);
                EXPECT_EQ(target.elements, qorQueryNumFaceElements(301));
            } else {
                EXPECT_EQ(target.elements, 0) << target.describe();
            }
            for (const ReferenceGeometry::Face& f : r.model.faces()) {
                const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(r.model, f.id);
                if (audit.elements > 0)
                    EXPECT_TRUE(audit.soundAnyShape()) << "face " << f.id << ": " << audit.describe();
            }
        }
}

// A source to be meshed first whose host element size cannot be meshed (no
// length, negative, endless, not a number) is refused as a face request
// refuses it, named to the host, and nothing is copied; a huge size gives
// one element on each square.
TEST(MapEntriesFromOutside, ASourceWhoseSizeCannotBeMeshedIsRefusedAsAFaceRequestRefusesIt)
{
    struct Case {
        double size;
        int code;
        int elements;
    };
    for (const Case c : {Case{std::nan(""), 111, 0}, Case{-1.0, 111, 0}, Case{0.0, 111, 0},
                         Case{std::numeric_limits<double>::infinity(), 111, 0}, Case{1e300, 0, 1}}) {
        SCOPED_TRACE(c.size);
        OutsideRun r(Dependencies::squareAndRectangle(1.0, 1.0, false), 0.25, false, 4, 1);
        const double answer = c.size;
        r.run->host().meshFace.on_queryElementSize = [answer](int, double* size) {
            if (size != nullptr)
                *size = answer;
            return 0;
        };
        ASSERT_EQ(r.start(), 0);
        int face = 301;
        EXPECT_EQ(qorMeshFaces(1, &face), c.code);
        qorSurfaceDependencyMesher::releaseInstance();
        EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
        PairedRecord record(301, 302, kSideBySide);
        EXPECT_EQ(qorMeshDependentFace(&record.record), c.code);
        EXPECT_EQ(qorQueryNumFaceElements(301), c.elements);
        EXPECT_EQ(qorQueryNumFaceElements(302), c.elements);
        if (c.code != 0) {
            bool told = false;
            for (const qorhost::HostErrorReport& report : r.run->host().errorHandler.fatalErrors)
                told = told || (report.code == c.code && report.entityId == 301);
            EXPECT_TRUE(told);
        }
    }
}

// The mesh database released between two dependent requests (by the host,
// or by an abort): the second copies afresh.
TEST(MapEntriesFromOutside, ADependentRequestAfterTheDatabaseWasReleasedCopiesAfresh)
{
    OutsideRun r(Dependencies::squareAndRectangle(1.0, 1.0, false), 0.25);
    ASSERT_EQ(r.start(), 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PairedRecord record(301, 302, kSideBySide);
        EXPECT_EQ(qorMeshDependentFace(&record.record), 0);
        expectSoundOrRefused(r, 0, "copy");
        EXPECT_EQ(qorQueryNumFaceElements(302), qorQueryNumFaceElements(301));
        EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
        EXPECT_EQ(r.elementsOfModel(), 0);
    }
}

// What a request left on the model's faces and edges: element, node and
// edge-node counts, and which faces are mapped.
std::vector<int> countsOfModel(const ReferenceGeometry& model)
{
    std::vector<int> counts;
    for (const ReferenceGeometry::Face& f : model.faces()) {
        counts.push_back(qorQueryNumFaceElements(f.id));
        counts.push_back(qorQueryNumFaceNodes(f.id));
        counts.push_back(qorWasFaceMappedMeshed(f.id));
    }
    for (const ReferenceGeometry::Edge& e : model.edges())
        counts.push_back(qorQueryNumEdgeNodes(e.id));
    return counts;
}

// The host aborts at one callback of a request (every `step`-th of the
// clean run's): the request answers 27 and leaves no element, and the same
// driver then meshes the request soundly, with the clean run's counts.
void abortSweep(const ReferenceGeometry& model, const std::function<int()>& request, int step)
{
    int total = 0;
    std::vector<int> fresh;
    {
        OutsideRun clean(model, 0.2);
        ASSERT_EQ(clean.start(), 0);
        qorhost::CallLog::setCallObserver([&total](const char*) { ++total; });
        EXPECT_EQ(request(), 0);
        qorhost::CallLog::setCallObserver(nullptr);
        fresh = countsOfModel(clean.model);
    }
    ASSERT_GT(total, 100);
    for (int k = 1; k <= total; k += step) {
        SCOPED_TRACE("abort at callback " + std::to_string(k) + " of " + std::to_string(total));
        OutsideRun r(model, 0.2);
        ASSERT_EQ(r.start(), 0);
        int calls = 0;
        qorhost::CallLog::setCallObserver([&calls, k](const char*) {
            if (++calls == k)
                qorAbort();
        });
        const int code = request();
        qorhost::CallLog::setCallObserver(nullptr);
        EXPECT_EQ(code, 27);
        EXPECT_EQ(r.elementsOfModel(), 0);
        const int again = request();
        EXPECT_EQ(again, 0);
        expectSoundOrRefused(r, again, "after the abort");
        EXPECT_EQ(countsOfModel(r.model), fresh);
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(MapEntriesFromOutside, AnAbortAnywhereInAMapRequestAnswers27AndTheDriverMapsAgain)
{
    abortSweep(ReferenceGeometry::quarterAnnulus(), [] {
        int face = 301;
        return qorMapMeshFaces(1, &face);
    }, 29);
}

// Nine faces over shared edges: an abort part way leaves no face meshed,
// and the request again meshes all nine as a fresh run does.
TEST(MapEntriesFromOutside, AnAbortInAMapRequestOverAGridAnswers27AndTheDriverMapsTheGridAgain)
{
    const ReferenceGeometry grid = gridOfSquares();
    std::vector<int> ids;
    for (const ReferenceGeometry::Face& f : grid.faces())
        ids.push_back(f.id);
    abortSweep(grid, [&ids] { return qorMapMeshFaces(static_cast<int>(ids.size()), ids.data()); }, 211);
}

TEST(MapEntriesFromOutside, AnAbortAnywhereInADependentRequestAnswers27AndTheDriverCopiesAgain)
{
    abortSweep(Dependencies::squareAndRectangle(1.0, 1.0, false), [] {
        PairedRecord record(301, 302, kSideBySide);
        return qorMeshDependentFace(&record.record);
    }, 29);
}


// On a mapped face of four edges the opposite edges carry the same number
// of nodes.
void expectOppositeCountsEqualWhereMapped(const ReferenceGeometry::Face& f)
{
    if (qorWasFaceMappedMeshed(f.id) != 1 || f.loops.size() != 1 || f.loops[0].edges.size() != 4)
        return;
    const std::vector<int>& e = f.loops[0].edges;
    EXPECT_EQ(qorQueryNumEdgeNodes(e[0]), qorQueryNumEdgeNodes(e[2])) << "face " << f.id;
    EXPECT_EQ(qorQueryNumEdgeNodes(e[1]), qorQueryNumEdgeNodes(e[3])) << "face " << f.id;
    EXPECT_EQ(qorQueryNumFaceElements(f.id), (qorQueryNumEdgeNodes(e[0]) - 1) * (qorQueryNumEdgeNodes(e[1]) - 1))
        << "face " << f.id;
}

// The element size asked is honoured: the count within a factor of 2 of
// the enclosed area over h^2 (over a triangle's area of side h when
// triangles are the majority).
void expectCountNearTheSizeAsked(const qorhost::FaceMeshAudit& audit, double h, int face)
{
    if (audit.elements == 0)
        return;
    const bool quadMesh = 2 * audit.quads > audit.elements;
    const double target = audit.enclosed / (quadMesh ? h * h : std::sqrt(3.0) / 4.0 * h * h);
    const double ratio = audit.elements / target;
    EXPECT_TRUE(ratio > 0.5 && ratio < 2.0) << "face " << face << ": " << audit.elements << " elements, target "
                                            << target;
}

// Shapes beyond a single rectangle: holes, full circles, sides far apart in
// length, faces sharing edges. Each road answers a code or sound meshes that
// conform across the shared edges; where `mapped` every face is mapped with
// `elements` elements each, on both roads.
TEST(MapEntriesFromOutside, HolesRingsGridsAndLopsidedSidesAnswerACodeOrSoundMeshes)
{
    struct Case {
        const char* name;
        ReferenceGeometry model;
        double size;
        int elements;  // per face where mapped; 0: any
    };
    const std::vector<Case> cases = {
        {"3 x 3 grid", gridOfSquares(), 0.25, 16},
        {"ring of four", ringOfTrapezoids(), 0.25, 0},
        {"30:1 sides", polygon({{0, 0}, {30, 0}, {15.5, 20}, {14.5, 20}}), 0.5, 0},
        {"30:1 sides, flat", polygon({{0, 0}, {30, 0}, {15.5, 4}, {14.5, 4}}), 0.5, 0},
        {"31:1 sides", polygon({{0, 0}, {31, 0}, {16, 20}, {15, 20}}), 0.5, 0},
        {"30:1 rectangle", polygon({{0, 0}, {30, 0}, {30, 1}, {0, 1}}), 0.25, 120 * 4},
        {"square hole", ReferenceGeometry::squarePlateWithSquareHole(), 1.0, 0},
        {"circular hole", ReferenceGeometry::plateWithCircularHole(), 1.0, 0},
        {"full annulus", ReferenceGeometry::fullAnnulus(), 0.5, 0},
        {"quarter annulus", ReferenceGeometry::quarterAnnulus(), 0.1, 0},
        {"very short side", polygon({{0, 0}, {4, 0}, {4, 1e-4}, {0, 1}}), 0.25, 0},
    };
    for (const Case& c : cases)
        for (const bool faceRoad : {false, true}) {
            const std::string what = std::string(c.name) + (faceRoad ? ", face road" : ", map entry");
            SCOPED_TRACE(what);
            OutsideRun r(c.model, c.size, faceRoad);
            ASSERT_EQ(r.start(), 0);
            const int code = faceRoad ? r.meshAll() : r.mapAll();
            EXPECT_GE(code, 0);
            expectSoundOrRefused(r, code, what);
            for (const ReferenceGeometry::Face& f : r.model.faces()) {
                expectOppositeCountsEqualWhereMapped(f);
                expectCountNearTheSizeAsked(qorhost::auditPlanarFaceMesh(r.model, f.id), c.size, f.id);
                if (c.elements > 0) {
                    EXPECT_EQ(code, 0);
                    EXPECT_EQ(qorWasFaceMappedMeshed(f.id), 1) << "face " << f.id;
                    EXPECT_EQ(qorQueryNumFaceElements(f.id), c.elements) << "face " << f.id;
                }
            }
        }
}

// The grid, the ring and the holed plate in every unit: the same answer,
// the same counts on every face and edge, the same faces mapped.
TEST(MapEntriesFromOutside, FacesSharingEdgesMapTheSameInEveryUnit)
{
    const std::vector<ShapeCase> shapes = {
        {"3 x 3 grid", gridOfSquares(), 0.25},
        {"ring of four", ringOfTrapezoids(), 0.25},
        {"square hole", ReferenceGeometry::squarePlateWithSquareHole(), 1.0},
    };
    for (const ShapeCase& c : shapes)
        for (const bool faceRoad : {false, true}) {
            std::vector<int> first;
            for (const double scale : {1.0, 1e-6, 1e6}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale) +
                             (faceRoad ? ", face road" : ", map entry"));
                OutsideRun r(c.model.scaled(scale), c.size * scale, faceRoad);
                ASSERT_EQ(r.start(), 0);
                const int code = faceRoad ? r.meshAll() : r.mapAll();
                expectSoundOrRefused(r, code, c.name);
                std::vector<int> counts{code};
                for (const ReferenceGeometry::Face& f : r.model.faces()) {
                    counts.push_back(qorQueryNumFaceElements(f.id));
                    counts.push_back(qorWasFaceMappedMeshed(f.id));
                }
                for (const ReferenceGeometry::Edge& e : r.model.edges())
                    counts.push_back(qorQueryNumEdgeNodes(e.id));
                if (scale == 1.0)
                    first = counts;
                else
                    EXPECT_EQ(counts, first);
            }
        }
}

// Element sizes a host should not answer (no length, negative, endless, not
// a number) are refused by the map entry as by the face road, named to the
// host, with no element; a huge size gives one element.
TEST(MapEntriesFromOutside, FaceSizesThatCannotBeMeshedAreRefusedByTheMapEntryAsByTheFaceRoad)
{
    for (const double size : {std::nan(""), -1.0, 0.0, std::numeric_limits<double>::infinity(), 1e300}) {
        std::vector<int> answers;
        for (const bool faceRoad : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (faceRoad ? ", face road" : ", map entry"));
            OutsideRun r(ReferenceGeometry::unitSquare(), 0.25, faceRoad);
            r.run->host().meshFace.on_queryElementSize = [size](int, double* answer) {
                if (answer != nullptr)
                    *answer = size;
                return 0;
            };
            ASSERT_EQ(r.start(), 0);
            const int code = faceRoad ? r.meshAll() : r.mapAll();
            answers.push_back(code);
            expectSoundOrRefused(r, code, "lying size");
            if (std::isfinite(size) && size > 0.0) {
                EXPECT_EQ(code, 0);
                EXPECT_EQ(r.elementsOfModel(), 1);
            } else {
                EXPECT_EQ(code, 111);
                EXPECT_EQ(r.elementsOfModel(), 0);
            }
        }
        EXPECT_EQ(answers[0], answers[1]);
    }
}

// Face counts and arrays that lie: both roads answer a code and mesh
// nothing (the map entry, taking no face, answers 28 as it does for an
// empty request).
TEST(MapEntriesFromOutside, FaceCountsThatLieAreAnsweredAsTheFaceRoadAnswersThem)
{
    struct Case {
        const char* name;
        int count;
        bool array;
    };
    const Case cases[] = {{"no faces", 0, true},        {"a negative count", -3, true},
                          {"INT_MIN", INT_MIN, true},   {"a count without an array", 2, false},
                          {"a negative count without an array", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool faceRoad : {false, true}) {
            SCOPED_TRACE(faceRoad ? "face road" : "map entry");
            OutsideRun r(ReferenceGeometry::rectanglesOnACommonEdge(), 0.25, faceRoad);
            ASSERT_EQ(r.start(), 0);
            int ids[2] = {301, 302};
            int* array = c.array ? ids : nullptr;
            const int code = faceRoad ? qorMeshFaces(c.count, array) : qorMapMeshFaces(c.count, array);
            EXPECT_GT(code, 0);
            if (!faceRoad && c.array)
                EXPECT_EQ(code, 28);
            EXPECT_EQ(r.elementsOfModel(), 0);
        }
    }
}

}  // namespace
