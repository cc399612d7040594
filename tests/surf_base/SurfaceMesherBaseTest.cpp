// The surface-mesher base: the final-mesh driver and the per-face template
// run by a test mesher whose hooks (and planar stage) are scripted, over
// faces of the reference host.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AqorSurfaceMesher.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "qorMeshFaceAdjacency.h"
#include "qorProgressMonitor.h"
#include "qor_error.h"

namespace {

// A mesher whose steps answer scripted codes and record the calls; the
// planar stage "meshes" a face with one triangle.
class ScriptedMesher : public AqorSurfaceMesher {
public:
    std::vector<std::string> calls;
    std::map<std::string, int> codes;              // answer of a list step
    std::map<IMeshFace*, int> planarCodes;         // answer of meshIn2DSpace per face
    std::map<IMeshFace*, int> projectCodes;        // answer of projectMeshTo3D per face
    std::vector<IMeshFace*> planarFaces;           // faces given to meshIn2DSpace
    std::vector<IMeshFace*> alignedFaces;          // faces given to alignQuadOrientation
    std::map<IMeshFace*, int> alignCodes;
    std::function<void(IMeshFace*)> onPlanar;      // runs inside meshIn2DSpace
    bool scriptSizePasses = true;                  // replace the size passes
    double targetSizeSeen = -1.0;

    int code(const std::string& name)
    {
        calls.push_back(name);
        auto it = codes.find(name);
        return it != codes.end() ? it->second : 0;
    }

    int limitEdgeSizesByFaces(int count, IMeshFace** faces) override
    {
        return scriptSizePasses ? code("limit") : AqorSurfaceMesher::limitEdgeSizesByFaces(count, faces);
    }
    int assignVertexSizes(int count, IMeshFace** faces) override
    {
        return scriptSizePasses ? code("vertex") : AqorSurfaceMesher::assignVertexSizes(count, faces);
    }
    int synchronizeGrading(int, IMeshFace**) override { return code("grading"); }
    int discretizeFaceBoundaries(int, IMeshFace**) override { return code("discretize"); }
    int modifyBoundaryDiscretizationForParity(int, IMeshFace**) override { return code("parity"); }
    int checkHostFlaggedEdges(int, IMeshFace**) override { return code("flagged"); }
    int prepareSpace(IMeshFace*) override { return code("space"); }
    int projectBoundary(IMeshFace*) override { return code("boundary"); }

    int meshIn2DSpace(IMeshFace* face) override
    {
        planarFaces.push_back(face);
        targetSizeSeen = qorRunState::getFaceTargetSize();
        if (onPlanar)
            onPlanar(face);
        auto it = planarCodes.find(face);
        if (it != planarCodes.end() && it->second != 0)
            return it->second;
        addTriangle(face);
        return 0;
    }
    int meshIn2DSpaceWithPoints(IMeshFace* face) override { return meshIn2DSpace(face); }
    int projectMeshTo3D(IMeshFace* face) override
    {
        auto it = projectCodes.find(face);
        return it != projectCodes.end() ? it->second : 0;
    }
    int alignQuadOrientation(IMeshFace* face) override
    {
        alignedFaces.push_back(face);
        auto it = alignCodes.find(face);
        return it != alignCodes.end() ? it->second : 0;
    }
    int store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    int set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    int set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }

    static void addTriangle(IMeshFace* face)
    {
        INode* nodes[3] = {face->createNode(0.0, 0.0, 0.0), face->createNode(1.0, 0.0, 0.0),
                           face->createNode(0.0, 1.0, 0.0)};
        face->createTriangle(nodes, false);
    }
};

// A mesher with nothing scripted but the pure hooks, for the base steps.
class PlainMesher : public AqorSurfaceMesher {
public:
    int projectMeshTo3D(IMeshFace*) override { return 0; }
    int store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    int set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    int set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
};

class SurfaceMesherBaseTest : public LoadedFaceTestBase {
protected:
    // The loaded faces of the model, in the model's order.
    std::vector<IMeshFace*> loadedFaces(qorhost::ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        std::vector<IMeshFace*> faces;
        for (const auto& face : model.faces()) {
            IMeshFace* meshFace = factory().getMeshSurface(face.id, 0, 0);
            EXPECT_NE(meshFace, nullptr);
            if (meshFace != nullptr)
                meshFace->load();
            faces.push_back(meshFace);
        }
        return faces;
    }

    int fatalCount(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            n += report.code == code ? 1 : 0;
        return n;
    }

    static void setTask(int task) { qorMeshToolFactory::getInstance()->getProgressMonitor()->setCurrentTask(task); }

    ScriptedMesher mesher;
};

// ---- The driver's boundary passes

TEST_F(SurfaceMesherBaseTest, EmptyListRunsEveryPassAndSucceeds)
{
    EXPECT_EQ(mesher.mesh(0, nullptr), 0);
    EXPECT_EQ(mesher.calls, (std::vector<std::string>{"vertex", "limit", "grading", "discretize", "parity", "flagged"}));
    EXPECT_TRUE(mesher.planarFaces.empty());
}

// The first failing boundary pass ends the call with its code; no face is
// meshed and no later pass runs.
TEST_F(SurfaceMesherBaseTest, FailingBoundaryPassEndsTheCall)
{
    const std::vector<std::string> passes = {"vertex", "limit", "grading", "discretize", "parity", "flagged"};
    for (size_t failing = 1; failing < passes.size(); ++failing) {
        SCOPED_TRACE(passes[failing]);
        std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
        ScriptedMesher local;
        local.codes[passes[failing]] = 40 + static_cast<int>(failing);
        EXPECT_EQ(local.mesh(static_cast<int>(faces.size()), faces.data()), 40 + static_cast<int>(failing));
        EXPECT_EQ(local.calls, std::vector<std::string>(passes.begin(), passes.begin() + failing + 1));
        EXPECT_TRUE(local.planarFaces.empty());
        restart();
    }
}

TEST_F(SurfaceMesherBaseTest, ContextOneStopsAfterTheBoundaryPasses)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    qorRunState::setSurfaceMeshingContext(1);
    EXPECT_EQ(mesher.mesh(static_cast<int>(faces.size()), faces.data()), 0);
    EXPECT_EQ(mesher.calls.back(), "flagged");
    EXPECT_TRUE(mesher.planarFaces.empty());
    for (IMeshFace* face : faces)
        EXPECT_EQ(face->queryNumElements(), 0);
}

// ---- The face loop

TEST_F(SurfaceMesherBaseTest, MeshesEachFaceInOrder)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    EXPECT_EQ(mesher.mesh(static_cast<int>(faces.size()), faces.data()), 0);
    EXPECT_EQ(mesher.planarFaces, faces);
    for (IMeshFace* face : faces) {
        EXPECT_EQ(face->queryMeshState(), 0);
        EXPECT_EQ(face->queryNumElements(), 1);
    }
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// Failed (1), unmeshable and frozen-data-less (93) faces are passed over;
// one face failing in the planar stage does not stop the others.
TEST_F(SurfaceMesherBaseTest, SkipsExcludedFacesAndGoesOnAfterAFailure)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    faces[0]->setMeshState(1);
    faces[1]->setMeshState(93);
    EXPECT_EQ(mesher.mesh(static_cast<int>(faces.size()), faces.data()), 0);
    EXPECT_EQ(mesher.planarFaces, std::vector<IMeshFace*>{faces[2]});

    restart();
    faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    ScriptedMesher local;
    faces[1]->setMeshFaceStatus(0x100);
    local.planarCodes[faces[0]] = 12;
    EXPECT_EQ(local.mesh(static_cast<int>(faces.size()), faces.data()), 0);
    EXPECT_EQ(local.planarFaces, (std::vector<IMeshFace*>{faces[0], faces[2]}));
    EXPECT_EQ(faces[0]->queryMeshState(), 1);
    EXPECT_EQ(faces[2]->queryMeshState(), 0);
    EXPECT_EQ(fatalCount(12), 1);
}

TEST_F(SurfaceMesherBaseTest, AbortInTheThirdFacePropagatesAndKeepsEarlierMeshes)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    mesher.onPlanar = [&](IMeshFace* face) {
        if (face == faces[2])
            host.debug.abortRequested = true;
    };
    try {
        mesher.mesh(static_cast<int>(faces.size()), faces.data());
        FAIL() << "no abort";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 27);
    }
    EXPECT_EQ(faces[0]->queryNumElements(), 1);
    EXPECT_EQ(faces[1]->queryNumElements(), 1);
    EXPECT_EQ(faces[0]->queryMeshState(), 0);
    EXPECT_EQ(faces[1]->queryMeshState(), 0);
}

// An allocation failure of one face ends the driver with 28.
TEST_F(SurfaceMesherBaseTest, OutOfMemoryEndsTheDriver)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    mesher.planarCodes[faces[0]] = 28;
    EXPECT_EQ(mesher.mesh(static_cast<int>(faces.size()), faces.data()), 28);
    EXPECT_EQ(mesher.planarFaces, std::vector<IMeshFace*>{faces[0]});
}

// A quadrilateral face under quad-only option 1 that holds a triangle loses
// its mesh and the driver answers 74, although the other faces meshed.
TEST_F(SurfaceMesherBaseTest, QuadOnlyFaceWithTriangleFailsWith74)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    qorOptionCache::overrideQuadOnlyOption(1);
    faces[1]->setElementType(4);
    EXPECT_EQ(mesher.mesh(static_cast<int>(faces.size()), faces.data()), 74);
    EXPECT_EQ(faces[1]->queryNumElements(), 0);
    EXPECT_EQ(faces[0]->queryNumElements(), 1);
    EXPECT_EQ(faces[2]->queryNumElements(), 1);
    ASSERT_EQ(fatalCount(74), 1);
}

// ---- The per-face template

TEST_F(SurfaceMesherBaseTest, MeshedAndNullFacesAreLeftAlone)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    EXPECT_EQ(mesher.generateMesh(nullptr), 0);
    ScriptedMesher::addTriangle(faces[0]);
    faces[0]->setMeshState(7);
    EXPECT_EQ(mesher.generateMesh(faces[0]), 0);
    EXPECT_TRUE(mesher.calls.empty());
    EXPECT_TRUE(mesher.planarFaces.empty());
    EXPECT_EQ(faces[0]->queryMeshState(), 7);
}

// Early answers of the template: each is reported once as a fatal error
// under the template's name and the planar stage never runs; a face marked
// unmeshable is reported a second time, for the mark, with the same code.
TEST_F(SurfaceMesherBaseTest, TemplateStopsOnEarlyFailures)
{
    struct Case {
        const char* name;
        int status;
        const char* failingStep;
        int stepCode;
        int expected;
        bool unmeshable;
    };
    const Case cases[] = {
        {"failed before", 1, "", 0, 1, false},
        {"failed to flatten", 14, "", 0, 14, false},
        {"no working space", -2, "space", 14, 14, false},
        {"boundary projection", -2, "boundary", 9, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
        ScriptedMesher local;
        faces[0]->setMeshState(c.status);
        if (*c.failingStep != '\0')
            local.codes[c.failingStep] = c.stepCode;
        EXPECT_EQ(local.generateMesh(faces[0]), c.expected);
        EXPECT_TRUE(local.planarFaces.empty());
        EXPECT_EQ(fatalCount(c.expected), c.unmeshable ? 2 : 1);
        EXPECT_EQ(static_cast<int>(host.errorHandler.fatalErrors.size()), c.unmeshable ? 2 : 1);
        EXPECT_EQ((faces[0]->queryMeshFaceStatus() & 0x100) != 0, c.unmeshable);
        EXPECT_EQ(qorRunState::getFaceTargetSize(), 0.0);
        restart();
    }
}

TEST_F(SurfaceMesherBaseTest, ProjectionFailureGives89AndSuccessStatusZero)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    mesher.projectCodes[faces[0]] = 5;
    EXPECT_EQ(mesher.generateMesh(faces[0]), 89);
    EXPECT_EQ(faces[0]->queryMeshState(), 1);
    EXPECT_EQ(fatalCount(89), 1);
    faces[1]->setMeshState(-2);
    EXPECT_EQ(mesher.generateMesh(faces[1]), 0);
    EXPECT_EQ(faces[1]->queryMeshState(), 0);
}

// The face's minimum element length is the run's target size while the face
// is meshed, and 0 again afterwards.
TEST_F(SurfaceMesherBaseTest, TargetSizeIsSetAroundTheFace)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    qorRunState::setFaceTargetSize(3.5);
    EXPECT_EQ(mesher.generateMesh(faces[0]), 0);
    EXPECT_DOUBLE_EQ(mesher.targetSizeSeen, faces[0]->queryMinElementSize());
    EXPECT_EQ(qorRunState::getFaceTargetSize(), 0.0);
    EXPECT_DOUBLE_EQ(qorRunState::getMaxAspectRatio(), 8.0);
}

// Stack overflow of the tri/quad generator: the face fails, records the
// code, goes to node-loop meshing (no seam edge) and is no longer a free-map
// face.
TEST_F(SurfaceMesherBaseTest, GeneratorStackOverflowSendsFaceToNodeLoopMeshing)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    IMeshFace* face = faces[0];
    face->setMeshType(4);
    mesher.planarCodes[face] = 132;
    EXPECT_EQ(mesher.generateMesh(face), 132);
    EXPECT_EQ(face->queryMeshState(), 1);
    EXPECT_EQ(face->queryFailureDetail(), 132);
    EXPECT_EQ(face->queryMeshingMethod(), 5);
    EXPECT_EQ(face->queryMeshType(), 6);
    EXPECT_EQ(fatalCount(132), 1);
}

// In the sample stage a map-ready face without seam is left to the final
// stage.
TEST_F(SurfaceMesherBaseTest, SampleStageLeavesMapReadyFaces)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    faces[0]->setMeshType(4);
    setTask(5);
    EXPECT_EQ(mesher.generateMesh(faces[0]), 0);
    EXPECT_TRUE(mesher.planarFaces.empty());
    setTask(6);
    EXPECT_EQ(mesher.generateMesh(faces[0]), 0);
    EXPECT_EQ(mesher.planarFaces.size(), 1u);
}

// The template with interior points: its planar failure comes back
// unchanged and leaves the status alone.
TEST_F(SurfaceMesherBaseTest, TemplateWithPoints)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    faces[0]->setMeshState(-2);
    mesher.planarCodes[faces[0]] = 21;
    EXPECT_EQ(mesher.generateMeshWithPoints(faces[0]), 21);
    EXPECT_EQ(faces[0]->queryMeshState(), -2);
    mesher.projectCodes[faces[1]] = 3;
    EXPECT_EQ(mesher.generateMeshWithPoints(faces[1]), 89);
    EXPECT_EQ(faces[1]->queryMeshState(), 1);
    EXPECT_EQ(mesher.generateMeshWithPoints(faces[2]), 0);
    EXPECT_EQ(faces[2]->queryMeshState(), 0);
    const size_t planarRuns = mesher.planarFaces.size();
    EXPECT_EQ(mesher.generateMeshWithPoints(faces[2]), 0);
    EXPECT_EQ(mesher.planarFaces.size(), planarRuns) << "a meshed face is left alone";
}

TEST_F(SurfaceMesherBaseTest, LoopPointMeshingSkipsExcludedFaces)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    mesher.scriptSizePasses = false;
    faces[0]->setMeshState(1);
    EXPECT_EQ(mesher.meshWithLoopPoints(faces[0]), 0);
    EXPECT_TRUE(mesher.planarFaces.empty());
    EXPECT_EQ(mesher.meshWithLoopPoints(nullptr), 0);
}

// ---- Sizes

// A vertex without size takes the mean element size of its faces that are
// neither frozen nor meshed.
TEST_F(SurfaceMesherBaseTest, VertexSizesFromTheirFaces)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    const double sizes[3] = {1.0, 2.0, 4.0};
    for (int i = 0; i < 3; ++i)
        faces[static_cast<size_t>(i)]->setElementSize(sizes[i]);
    ScriptedMesher::addTriangle(faces[2]);  // meshed: does not count
    std::vector<IMeshVertex*> unsized;
    for (IMeshVertex* vertex : collectVerticesOfFaces(faces)) {
        double size = 0.0;
        vertex->querySize(&size);
        if (size <= 0.0)
            unsized.push_back(vertex);
    }
    PlainMesher plain;
    EXPECT_EQ(plain.assignVertexSizes(3, faces.data()), 0);
    int checked = 0;
    for (IMeshVertex* vertex : unsized) {
        const std::vector<IMeshFace*> around = collectFacesAroundVertex(vertex);
        double sum = 0.0;
        int n = 0;
        for (int i = 0; i < 2; ++i) {
            if (std::find(around.begin(), around.end(), faces[static_cast<size_t>(i)]) == around.end())
                continue;
            double s = 0.0;
            faces[static_cast<size_t>(i)]->queryElementSize(&s);
            sum += s;
            ++n;
        }
        double size = 0.0;
        vertex->querySize(&size);
        if (n == 0) {
            EXPECT_LE(size, 0.0) << "only a meshed face around vertex " << vertex->queryId();
            continue;
        }
        EXPECT_DOUBLE_EQ(size, sum / n) << "vertex " << vertex->queryId();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// An edge larger than the mean size of its faces comes down to that mean; a
// smaller one stays.
TEST_F(SurfaceMesherBaseTest, EdgeSizesLimitedByTheirFaces)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    const double sizes[3] = {1.0, 2.0, 4.0};
    for (int i = 0; i < 3; ++i)
        faces[static_cast<size_t>(i)]->setElementSize(sizes[i]);
    std::vector<IMeshEdge*> edges = collectEdgesOfFaces(faces);
    IMeshEdge* small = edges.back();
    small->offerElementSize(0.25);
    IMeshEdge* large = edges.front();
    large->offerElementSize(10.0);
    ASSERT_DOUBLE_EQ(large->queryElementSize(), 10.0);
    std::map<IMeshEdge*, double> before;
    for (IMeshEdge* edge : edges)
        before[edge] = edge->queryElementSize();
    PlainMesher plain;
    EXPECT_EQ(plain.limitEdgeSizesByFaces(3, faces.data()), 0);
    for (IMeshEdge* edge : edges) {
        double mean = 0.0;
        edge->queryMeanFaceSize(&mean);
        const double expected = (before[edge] <= 0.0 || before[edge] > mean) ? mean : before[edge];
        EXPECT_DOUBLE_EQ(edge->queryElementSize(), expected) << "edge " << edge->queryId();
    }
    EXPECT_DOUBLE_EQ(small->queryElementSize(), 0.25);
    EXPECT_LT(large->queryElementSize(), 10.0);
}

// ---- Orderings and the adjacency walk

TEST_F(SurfaceMesherBaseTest, FacesWithBackgroundMapMoveFirstInOrder)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    for (IMeshFace* face : faces)
        face->setTriangleMap(nullptr);
    faces[2]->setTriangleMap(faces[2]->getLoadedTriangleMap());
    std::vector<IMeshFace*> order = faces;
    PlainMesher plain;
    EXPECT_EQ(plain.loadFacesWithBackgroundMap(3, order.data()), 0);
    EXPECT_EQ(order, (std::vector<IMeshFace*>{faces[2], faces[0], faces[1]}));
    // No seam face here: the seam ordering changes nothing.
    EXPECT_EQ(plain.moveSeamFacesFirst(3, order.data()), 0);
    EXPECT_EQ(order, (std::vector<IMeshFace*>{faces[2], faces[0], faces[1]}));
}

// Map meshing walks the faces from the first listed one through its
// neighbours, aligns every face after the first, fails a face whose
// alignment fails and leaves no visit mark behind.
TEST_F(SurfaceMesherBaseTest, AdjacencyWalkInMapMeshingMode)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    std::vector<IMeshFace*> order = {faces[2], faces[0], faces[1]};
    EXPECT_EQ(mesher.meshFacesInAdjacencyOrder(3, order.data()), 0);
    EXPECT_TRUE(mesher.alignedFaces.empty()) << "only in meshing mode 6";

    setMeshingMode(6);
    mesher.alignCodes[faces[1]] = 7;
    EXPECT_EQ(mesher.meshFacesInAdjacencyOrder(3, order.data()), 0);
    EXPECT_EQ(mesher.alignedFaces, (std::vector<IMeshFace*>{faces[0], faces[1]}));
    EXPECT_EQ(faces[1]->queryMeshState(), 1);
    for (IMeshFace* face : faces)
        EXPECT_EQ(face->markVisited(0), 0);
}

TEST_F(SurfaceMesherBaseTest, NextAdjacentFacePrefersUnvisitedNeighbours)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    PlainMesher plain;
    EXPECT_EQ(plain.getNextAdjacentFace(3, faces.data(), nullptr), faces[0]);
    faces[0]->markVisited(1);
    EXPECT_EQ(plain.getNextAdjacentFace(3, faces.data(), faces[0]), faces[1]);
    faces[1]->markVisited(1);
    EXPECT_EQ(plain.getNextAdjacentFace(3, faces.data(), faces[1]), faces[2]);
    faces[2]->markVisited(1);
    EXPECT_EQ(plain.getNextAdjacentFace(3, faces.data(), faces[2]), nullptr);
}

// ---- Small steps

TEST_F(SurfaceMesherBaseTest, ModeBoundStepsDoNothingElsewhere)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    PlainMesher plain;
    setMeshingMode(3);
    EXPECT_EQ(plain.alignTriangleDiagonals(faces[0]), 0);
    EXPECT_EQ(plain.alignQuadOrientation(faces[0]), 0);
    EXPECT_EQ(plain.checkHostFlaggedEdges(1, faces.data()), 0);
    // No mapped fallback on the face: nothing to undo.
    EXPECT_EQ(plain.resetMappedFallback(faces[0]), 0);
}

TEST_F(SurfaceMesherBaseTest, AFallbackWithoutAddedEdgesIsKept)
{
    std::vector<IMeshFace*> faces = loadedFaces(qorhost::ReferenceGeometry::unitSquare());
    PlainMesher plain;
    setMeshingMode(3);
    // A face retried after a failed mapped attempt (1) or carrying the
    // mark for added edges (3) but without any: both checks find nothing
    // wrong and the state stands for the retry.
    for (int state : {1, 3}) {
        faces[0]->setMappedFallback(state);
        EXPECT_EQ(CUtilMeshFace::checkMappedFallbackA(faces[0]), 0);
        EXPECT_EQ(CUtilMeshFace::checkMappedFallbackB(faces[0]), 0);
        EXPECT_EQ(plain.resetMappedFallback(faces[0]), 0) << state;
        EXPECT_EQ(faces[0]->queryMappedFallback(), state);
    }
    EXPECT_EQ(CUtilMeshFace::checkMappedFallbackA(nullptr), 1);
    EXPECT_EQ(CUtilMeshFace::checkMappedFallbackB(nullptr), 1);
}

}  // namespace
