// Every flat function that takes host pointers, called with null pointers
// (and counts that promise data), with and without a driver: nothing is
// read through a null pointer.  A required pointer that is null gives the
// function's bad-input answer: code 111 for operations, the answer without a
// driver for queries.
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "ReferenceHost.h"
#include "qor/qor.h"

using namespace TYX::CaeQor;

namespace {

// Runs one table of calls twice, first with no driver and then on a driver created over the
// reference host, and compares each answer with the column for that state. Answers are turned into
// doubles so that signed, unsigned and void functions fit one row type. Calls without a result go
// through a wrapper that yields a marker value, so their rows check only that the call comes back
// without an exception. The rows share the arrays below and, in the second run, one driver that
// has to exist before the rows start. A last test takes one query whose two outputs can be missing
// independently.
constexpr double NOTHING = -12345.0;  // functions without a result
// Held as a double like every answer in the table; whole numbers of this size convert exactly, so
// the comparison needs no tolerance.
constexpr double BAD = 111.0;         // "Bad input"
constexpr double ALL_ONES = double(UINT_MAX);

// One id for each point of g_adXYZ. Rows also pass it as a filler that is not null, so that the
// null argument beside it is what decides the answer. The arrays are shared, so a call that wrote
// into one would change the input of later rows.
int g_aiIds[4] = {1, 2, 3, 4};
// One loop of four points, in step with the four ids and the 4 * 3 coordinates; changing one of
// the three arrays means changing the others.
int g_aiOneLoop[1] = {4};
// Corners of the unit square in the plane z = 0, three doubles a point: (0,0,0), (1,0,0), (1,1,0),
// (0,1,0).
double g_adXYZ[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
// Passed by address where a function takes its counts through pointers. The \"arrays\" rows thus
// promise two entries and leave only the arrays null, which a check of the count pointers alone
// would miss.
int g_iCount = 2;
// The three counts of an open-duct run.
int g_aiMushroomCounts[3] = {-1, -1, -1};
// Only its address matters here: it fills the first slot of the array below.
QOR_TzEdgeSection g_zSection{};
// The array and its first entry are present and the second is null. With a count of 2 the call has
// to look at each entry; testing the array pointer or the first entry would let the null through.
QOR_TzEdgeSection* g_apzOneMissing[2] = {&g_zSection, nullptr};

// One call with its expected answers. The rows are brace-initialised in member order, and the last
// two members are both doubles, so swapping them would compile and silently exchange the two
// expectations.
struct NullRow {
    const char* psName;
    // The lambdas capture nothing and use only constants and the globals above, so the same row
    // can be called again in the second test.
    std::function<double()> zCall;
    double dWithDriver;
    // For the operations this is -1 or 0 and not 111: the missing driver decides the answer before
    // the missing pointer does.
    double dWithoutDriver;
};

// Lets a void call stand in a table of doubles. An exception from the call passes through before
// the marker is returned, and runRows reports it.
template <class F>
double nothing(F&& f)
{
    f();
    // No other row expects this value, so it cannot be mistaken for a real answer.
    return NOTHING;
}

// Rows run from top to bottom on the same driver. Functions with several arrays get a row for each
// gap: qorEvaluateQualityOfTheMesh is called with counts 0 and 2, then 2 and 0, so each null array
// has to be caught by its own count. In \"qorMeshLoops counts\" the ids and points are there and
// only the points per loop are null, giving 111 with a driver and 0 without. The last row shows
// the opposite: its null ids and centre are accepted, so the answer is 274 and not 111.
const NullRow kRows[] = {
    // Operations: a missing required pointer is "Bad input".
    {"UnitTestMeshSmoothingAlgorithms", [] { return double(UnitTestMeshSmoothingAlgorithms(nullptr, nullptr, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"UnitTestMeshSmoothingAlgorithms arrays", [] { return double(UnitTestMeshSmoothingAlgorithms(&g_iCount, &g_iCount, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"UnitTestOptimisationSmoother", [] { return double(UnitTestOptimisationSmoother(nullptr)); }, BAD, -1},
    {"qorAdaptiveRemesh", [] { return double(qorAdaptiveRemesh(2, nullptr)); }, BAD, 0},
    {"qorAdaptiveTetRemesh", [] { return double(qorAdaptiveTetRemesh(2, nullptr)); }, BAD, 0},
    {"qorComputeFaceAxis", [] { return double(qorComputeFaceAxis(1, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorEvaluateQualityOfTheMesh elements", [] { return double(qorEvaluateQualityOfTheMesh(0, 2, nullptr, nullptr)); }, BAD, -1},
    {"qorEvaluateQualityOfTheMesh nodes", [] { return double(qorEvaluateQualityOfTheMesh(2, 0, nullptr, nullptr)); }, BAD, -1},
    {"qorEvaluateUnvSurfaceMeshQuality", [] { return double(qorEvaluateUnvSurfaceMeshQuality(0, 2, nullptr, nullptr, 0.5)); }, BAD, -1},
    {"qorHexSweepRepairVolume", [] { return double(qorHexSweepRepairVolume(1, 2, nullptr, 0, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorHexSweepVolumes", [] { return double(qorHexSweepVolumes(1, g_aiIds, 2, nullptr, 1, g_aiIds)); }, BAD, -1},
    {"qorMapMeshFaces", [] { return double(qorMapMeshFaces(2, nullptr)); }, BAD, -1},
    {"qorMeshDependentFace", [] { return double(qorMeshDependentFace(nullptr)); }, BAD, -1},
    {"qorMeshEdges", [] { return double(qorMeshEdges(2, nullptr)); }, BAD, -1},
    {"qorMeshFaceEdges", [] { return double(qorMeshFaceEdges(2, nullptr)); }, BAD, -1},
    {"qorMeshFaces", [] { return double(qorMeshFaces(2, nullptr)); }, BAD, -1},
    {"qorMeshVolumes", [] { return double(qorMeshVolumes(2, nullptr)); }, BAD, -1},
    {"qorRemeshFaces", [] { return double(qorRemeshFaces(2, nullptr)); }, BAD, -1},
    {"qorRemeshSurfaceMesh", [] { return double(qorRemeshSurfaceMesh(nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr)); }, BAD, -1},
    {"qorLocalPatchRemesh", [] { return double(qorLocalPatchRemesh(2, nullptr, nullptr)); }, BAD, 0},
    {"qorMeshLoops counts", [] { return double(qorMeshLoops(1, 1, nullptr, g_aiIds, g_adXYZ, 10, 0.5, 3, 1)); }, BAD, 0},
    {"qorMeshLoops points", [] { return double(qorMeshLoops(1, 1, g_aiOneLoop, nullptr, nullptr, 10, 0.5, 3, 1)); }, BAD, 0},
    {"qorMeshLoopsExplicitDominantType", [] { return double(qorMeshLoopsExplicitDominantType(1, 1, g_aiOneLoop, g_aiIds, nullptr, 10, 0.5, 3, 1, 4)); }, BAD, 0},
    {"qorMeshLoopsWithNormals", [] { return double(qorMeshLoopsWithNormals(1, 4, nullptr, nullptr, nullptr, 10, 0.5, 3, 1)); }, BAD, 0},
    {"qorMesh2DLoopsImprint", [] { return double(qorMesh2DLoopsImprint(1, 1, g_aiOneLoop, g_aiIds, g_adXYZ, 10, 0.5, 3, 2, nullptr, nullptr, 0, nullptr, nullptr)); }, BAD, 0},
    {"qorMesh2DLoopsImprintTol", [] { return double(qorMesh2DLoopsImprintTol(1, 1, g_aiOneLoop, g_aiIds, g_adXYZ, 10, 0.5, 3, 0, nullptr, nullptr, 2, nullptr, nullptr, 1e-5)); }, BAD, 0},
    {"qorMeshEdgeSections no array", [] { return double(qorMeshEdgeSections(1, 2, nullptr)); }, BAD, -1},
    {"qorMeshEdgeSections one missing", [] { return double(qorMeshEdgeSections(1, 2, g_apzOneMissing)); }, BAD, -1},
    {"qorShellToSolid", [] { return double(qorShellToSolid(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorMeshPartitioning", [] { return double(qorMeshPartitioning(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorPartitionFaceFromMesh", [] { return double(qorPartitionFaceFromMesh(nullptr, nullptr, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorPartitionFaceFromMesh arrays", [] { return double(qorPartitionFaceFromMesh(&g_iCount, &g_iCount, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorRemeshPartitionMesh", [] { return double(qorRemeshPartitionMesh(nullptr, nullptr, nullptr, nullptr, nullptr, 0.5)); }, BAD, -1},
    {"qorGenerateMedialAxisFromOrphanDelaunayMesh", [] { return double(qorGenerateMedialAxisFromOrphanDelaunayMesh(nullptr)); }, BAD, 0},
    {"qorGenerateMedialObject", [] { return double(qorGenerateMedialObject(2, nullptr, nullptr, nullptr, nullptr)); }, BAD, 0},
    {"qorKWZAmlMushroom", [] { return double(qorKWZAmlMushroom(2, nullptr, nullptr, 2, nullptr, 0.5, 0.5, 0.5, 0.5, nullptr, nullptr, nullptr, nullptr)); }, BAD, -1},
    {"qorKWZThicken", [] { return double(qorKWZThicken(2, nullptr, nullptr, 2, nullptr, 1, nullptr, 0.5, nullptr, nullptr, nullptr)); }, BAD, -1},

    // Queries with a required output: nothing written, the answer without a driver.
    {"qorIsFaceMapMeshable", [] { return double(qorIsFaceMapMeshable(1, nullptr, 2, 0.1)); }, 0, 0},
    {"qorQueryAffineTransformationErrors", [] { return double(qorQueryAffineTransformationErrors(1, 2, nullptr, nullptr)); }, 0, 0},
    {"qorQueryShellToSolidFailedElements", [] { return double(qorQueryShellToSolidFailedElements(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidFailedNodes", [] { return double(qorQueryShellToSolidFailedNodes(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidHexaComponents", [] { return double(qorQueryShellToSolidHexaComponents(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidHexaElements", [] { return double(qorQueryShellToSolidHexaElements(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidInteriorNodes", [] { return double(qorQueryShellToSolidInteriorNodes(nullptr, nullptr)); }, 0, 0},
    {"qorQueryShellToSolidPyraComponents", [] { return double(qorQueryShellToSolidPyraComponents(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidPyraElements", [] { return double(qorQueryShellToSolidPyraElements(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidTetComponents", [] { return double(qorQueryShellToSolidTetComponents(nullptr)); }, 0, 0},
    {"qorQueryShellToSolidTetElements", [] { return double(qorQueryShellToSolidTetElements(nullptr)); }, 0, 0},
    {"qorQueryNumEdgesInVirtualLoop", [] { return double(qorQueryNumEdgesInVirtualLoop(0, 0, 0, nullptr)); }, -1, -1},
    {"qorQueryKWZAmlMushroomElements", [] { return double(qorQueryKWZAmlMushroomElements(nullptr, nullptr)); }, -1, -1},
    {"qorQueryKWZAmlMushroomNodes", [] { return double(qorQueryKWZAmlMushroomNodes(nullptr, nullptr)); }, -1, -1},
    {"qorQueryKWZThickenElements", [] { return double(qorQueryKWZThickenElements(nullptr, nullptr)); }, -1, -1},
    {"qorQueryKWZThickenIntsNodes", [] { return double(qorQueryKWZThickenIntsNodes(nullptr)); }, -1, -1},
    {"qorQueryKWZThickenNodes", [] { return double(qorQueryKWZThickenNodes(nullptr, nullptr)); }, -1, -1},
    {"qorQueryRemesherNumOutputTrisPerMesh", [] { return double(qorQueryRemesherNumOutputTrisPerMesh(nullptr)); }, ALL_ONES, ALL_ONES},
    {"qorQueryRemesherOutputFrozenNodeIdMap", [] { return double(qorQueryRemesherOutputFrozenNodeIdMap(nullptr)); }, ALL_ONES, ALL_ONES},
    {"qorQueryRemesherOutputMeshes", [] { return double(qorQueryRemesherOutputMeshes(nullptr)); }, ALL_ONES, ALL_ONES},
    {"qorQueryRemesherOutputNodes", [] { return double(qorQueryRemesherOutputNodes(nullptr, nullptr)); }, ALL_ONES, ALL_ONES},
    {"qorQueryRemesherOutputTris", [] { return double(qorQueryRemesherOutputTris(nullptr)); }, ALL_ONES, ALL_ONES},
    {"qorQueryRemesherOutputTrisInMesh", [] { return double(qorQueryRemesherOutputTrisInMesh(0, nullptr)); }, ALL_ONES, ALL_ONES},
    {"qorQueryBadElemToReportBack", [] { return nothing([] { qorQueryBadElemToReportBack(nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryManifoldGroupFaces", [] { return nothing([] { qorQueryManifoldGroupFaces(0, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryNonZeroGenusFaces", [] { return nothing([] { qorQueryNonZeroGenusFaces(0, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryPartitionFreeEdges", [] { return nothing([] { qorQueryPartitionFreeEdges(nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualEdge", [] { return nothing([] { qorQueryVirtualEdge(0, 0, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualEdgeNodes", [] { return nothing([] { qorQueryVirtualEdgeNodes(0, 0, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualEdgeUse", [] { return nothing([] { qorQueryVirtualEdgeUse(0, 0, 0, 0, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualFace", [] { return nothing([] { qorQueryVirtualFace(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualFaceNormals", [] { return nothing([] { qorQueryVirtualFaceNormals(0, 0, 0, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualFaceTris", [] { return nothing([] { qorQueryVirtualFaceTris(0, 0, 0, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualFeatureEdgeNodepair", [] { return nothing([] { qorQueryVirtualFeatureEdgeNodepair(0, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryVirtualVolumeNode", [] { return nothing([] { qorQueryVirtualVolumeNode(0, 0, nullptr, nullptr); }); }, NOTHING, NOTHING},

    // Outputs that may be null: the answer is the query's own, and nothing is
    // written to the missing array.
    {"qorQueryNodes", [] { return nothing([] { qorQueryNodes(2, g_aiIds, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryNodes ids", [] { return nothing([] { qorQueryNodes(2, nullptr, g_adXYZ); }); }, NOTHING, NOTHING},
    {"qorQueryVertexNode", [] { return nothing([] { qorQueryVertexNode(1, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryHardPointNode", [] { return nothing([] { qorQueryHardPointNode(1, nullptr, nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryFailedFaces", [] { return nothing([] { qorQueryFailedFaces(nullptr); }); }, NOTHING, NOTHING},
    {"qorQueryFaceNodes", [] { return double(qorQueryFaceNodes(1, nullptr, nullptr, nullptr)); }, 0, 0},
    {"qorQueryEdgeNodes", [] { return double(qorQueryEdgeNodes(1, nullptr, nullptr, nullptr)); }, 0, 0},
    {"qorQueryVolumeElements", [] { return double(qorQueryVolumeElements(1, nullptr, nullptr, nullptr)); }, 0, 0},
    {"qorQueryFaceNarrowRegion", [] { return double(qorQueryFaceNarrowRegion(1, 0.1, 0.2, nullptr, nullptr, nullptr, nullptr)); }, 1, -1},
    {"qorGetNextNode", [] { return double(qorGetNextNode(nullptr, nullptr, nullptr)); }, 1, 1},
    {"qorGetNextElement", [] { return double(qorGetNextElement(nullptr, nullptr, nullptr)); }, 1, 1},
    {"qorMeshEdgeDensity", [] { return double(qorMeshEdgeDensity(1, nullptr)); }, 18, -1},
    {"qorPolyContainerAccessInit", [] { return double(qorPolyContainerAccessInit(nullptr)); }, 0, 0},
    // The open-duct job numbers nodes without ids 1 to n and takes the ring's
    // mean without a centre; two nodes form no ring.
    {"qorKWZAmlMushroom ids and centre", [] { return double(qorKWZAmlMushroom(2, g_adXYZ, nullptr, 0, nullptr, 30, 120, 40, 5, nullptr, &g_aiMushroomCounts[0], &g_aiMushroomCounts[1], &g_aiMushroomCounts[2])); }, 274, -1},
};

// The flag only picks the column to compare with; the caller has to bring the driver into that
// state first. The function returns void because the fatal assertion inside needs it.
void runRows(bool bWithDriver)
{
    for (const NullRow& zRow : kRows) {
        // The trace lives for one pass of the loop, so a failure carries the name of its own row
        // only.
        SCOPED_TRACE(zRow.psName);
        double dAnswer = 0.0;
        // An exception ends the loop and leaves the later rows unrun, but control returns to the
        // test, so the driver is still destroyed there. A read through null would normally end the
        // whole process instead of arriving here as an exception.
        ASSERT_NO_THROW(dAnswer = zRow.zCall());
        // A wrong answer does not stop the loop, so one run lists every row that differs.
        EXPECT_EQ(dAnswer, bWithDriver ? zRow.dWithDriver : zRow.dWithoutDriver);
    }
}

TEST(FlatNullPointers, WithoutADriver)
{
    // The driver is global to the process. One left by an earlier test would have its answers
    // compared with the wrong column, so the test stops here.
    ASSERT_EQ(GetMeshDriver(), nullptr);
    runRows(false);
    // No row may have created a driver on its own account.
    EXPECT_EQ(GetMeshDriver(), nullptr);
}

TEST(FlatNullPointers, WithADriver)
{
    // Declared before the driver is created and destroyed only at the end of the test, after
    // DestroyMeshDriver, so the host outlives the driver that uses it.
    qorhost::ReferenceHost zHost;
    MeshGeomSupportServices zServices = zHost.services();
    // Fatal, since without a driver the operation rows would fail one after another and hide the
    // cause.
    ASSERT_NE(CreateMeshDriver(&zServices), nullptr);
    runRows(true);
    // Without this the driver would remain after its host is gone, and WithoutADriver would stop
    // at its first check if it ran later.
    DestroyMeshDriver();
}

// The table covers only the case with both outputs null; here each is missing in turn and the
// other still has to be written.
TEST(FlatNullPointers, PartitionFreeEdgesClearsTheCountItIsGiven)
{
    // Starts at 7 so that the 0 expected below can only come from a write by the query.
    int iFirst = 7;
    int iSecond = 7;
    qorQueryPartitionFreeEdges(&iFirst, nullptr);
    qorQueryPartitionFreeEdges(nullptr, &iSecond);
    EXPECT_EQ(iFirst, 0);
    EXPECT_EQ(iSecond, 0);
}

}  // namespace
