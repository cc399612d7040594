// The triangle-map facade: which map the size-control option builds, what a
// plain facade answers to the curvature operations, the secondary map, the
// normals rule of the fits, forwarding, deletion and the face's use of it.
#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CMeshSurface.h"
#include "MeshGeometryTestBase.h"
#include "QorTriMapSizeControl.h"
#include "QorTriangleMap.h"
#include "FacadeFromFacets.h"
#include "ReferenceGeometry.h"
#include "SM_alloc.h"
#include "TriMapFacade.h"
#include "qor_error.h"

using qorhost::arraysOf;
using qorhost::FaceArrays;
using qorhost::ReferenceGeometry;

namespace {

using Log = std::vector<std::string>;

// A plain map that records its deletion and the calls the facade makes.
struct LoggedMap : QorTriangleMap {
    LoggedMap(Log& log, const FaceArrays& a)
        : QorTriangleMap(7, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                         a.tris.data()),
          log(log)
    {
    }
    ~LoggedMap() override { log.push_back("plain"); }
    void WriteFieldData(int, const char*, int, int) override { log.push_back("plain field data"); }
    void RefreshMultipleMatchFlag() override { log.push_back("plain refresh"); }
    Log& log;
};

// A curvature map that records its deletion, counts normal computations
// and can be given known radii.
struct LoggedSizeControl : QorTriMapSizeControl {
    LoggedSizeControl(Log& log, const char* name, const FaceArrays& a)
        : QorTriangleMap(7, false, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                         a.tris.data()),
          QorTriMapSizeControl(7, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                               a.tris.data()),
          log(log),
          name(name)
    {
    }
    ~LoggedSizeControl() override { log.push_back(name); }
    void WriteFieldData(int, const char*, int, int) override { log.push_back(name + " field data"); }
    // Unit z normals.
    int ComputeNormals() override
    {
        ++normalRuns;
        nodeNormals = static_cast<double*>(SM_alloc(3 * sizeof(double) * static_cast<size_t>(numNodes)));
        for (int i = 0; i < numNodes; ++i) {
            nodeNormals[3 * i] = nodeNormals[3 * i + 1] = 0.0;
            nodeNormals[3 * i + 2] = 1.0;
        }
        return 0;
    }
    void setRadii(double first)
    {
        minRadius = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(numNodes)));
        for (int i = 0; i < numNodes; ++i)
            minRadius[i] = first + i;
    }
    Log& log;
    std::string name;
    int normalRuns = 0;
};

// A facade whose implementation a test may replace or take away.
struct OpenFacade : TriMapFacade {
    using TriMapFacade::TriMapFacade;
    QorTriangleMap* map() const { return m_pzTriMap; }
    QorTriMapSizeControl* sizeControl() const { return m_pzTriMapSizeControl; }
    QorTriMapSizeControl* secondary() const { return m_pzSecondaryTriMapSizeControl; }
    void usePlain(QorTriangleMap* plain, QorTriMapSizeControl* beside)
    {
        dropImplementation();
        m_pzTriMap = plain;
        m_pzSecondaryTriMapSizeControl = beside;
    }
    void useSizeControl(QorTriMapSizeControl* map)
    {
        dropImplementation();
        m_pzTriMapSizeControl = map;
        m_pzTriMap = map;
    }
    // As when the allocator had no memory for the implementation.
    void dropImplementation()
    {
        if (m_pzTriMapSizeControl != nullptr)
            delete m_pzTriMapSizeControl;
        else
            delete m_pzTriMap;
        delete m_pzSecondaryTriMapSizeControl;
        m_pzTriMap = nullptr;
        m_pzTriMapSizeControl = nullptr;
        m_pzSecondaryTriMapSizeControl = nullptr;
    }
};

class TriMapFacadeTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        plate = arraysOf(ReferenceGeometry::squarePlateWithSquareHole().faces()[0]);
    }

    void option(int value)
    {
        host.meshOptions.on_querySizeControlOption = [value] { return value; };
    }

    // Constructor 1 over the plate (node indices), without normals unless
    // given.
    OpenFacade* fromLocalArrays(const double* normals = nullptr)
    {
        std::vector<int> local(plate.tris.size());
        for (size_t k = 0; k < local.size(); ++k)
            for (int i = 0; i < plate.numNodes(); ++i)
                if (plate.ids[static_cast<size_t>(i)] == plate.tris[k])
                    local[k] = i;
        return new OpenFacade(7, plate.numTriangles(), plate.numNodes(), local.data(), plate.uv.data(),
                              plate.xyz.data(), normals);
    }
    OpenFacade* fromNodeIds(const double* xyz)
    {
        return new OpenFacade(7, plate.numNodes(), plate.ids.data(), xyz, plate.uv.data(), plate.numTriangles(),
                              plate.tris.data());
    }
    OpenFacade* withRecords()
    {
        std::vector<double> records(9 * static_cast<size_t>(plate.numTriangles()), 0.5);
        return new OpenFacade(7, plate.numNodes(), plate.ids.data(), plate.xyz.data(), plate.uv.data(),
                              plate.numTriangles(), plate.tris.data(), records.data());
    }
    OpenFacade* withFacetNormals()
    {
        std::vector<int> labels(plate.tris.size(), 0);
        const double up[3] = {0.0, 0.0, 1.0};
        return new OpenFacade(7, plate.numNodes(), plate.ids.data(), plate.xyz.data(), plate.uv.data(),
                              plate.numTriangles(), plate.tris.data(), labels.data(), 1, up);
    }

    FaceArrays plate;
};

// Which implementation each constructor builds under an option: "P" plain,
// "P+" plain with a curvature map beside it, "S" the curvature map.
TEST_F(TriMapFacadeTest, OnlyOptionOneBuildsThePlainMap)
{
    struct Case {
        int answer;  // the host's answer (9 is out of range: -1)
        const char* local;
        const char* ids;
    };
    const Case cases[] = {{1, "P", "P+"}, {0, "S", "S"}, {2, "S", "S"}, {-2, "S", "S"}, {9, "S", "S"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        qorOptionCache::resetAll();
        option(c.answer);
        auto kind = [](OpenFacade* f) {
            std::string k;
            if (f->sizeControl() != nullptr) {
                EXPECT_EQ(static_cast<QorTriangleMap*>(f->sizeControl()), f->map());
                EXPECT_EQ(f->secondary(), nullptr);
                k = "S";
            } else {
                EXPECT_NE(f->map(), nullptr);
                EXPECT_EQ(dynamic_cast<QorTriMapSizeControl*>(f->map()), nullptr);
                k = f->secondary() != nullptr ? "P+" : "P";
            }
            delete f;
            return k;
        };
        EXPECT_EQ(kind(fromLocalArrays()), c.local);
        EXPECT_EQ(kind(fromNodeIds(plate.xyz.data())), c.ids);
        EXPECT_EQ(kind(withFacetNormals()), c.ids);
        // Constructor 2 never asks.
        EXPECT_EQ(kind(withRecords()), "S");
    }
}

// The map's answers come through one ITriMapFacade pointer, and deletion
// through the triangle-map interface releases everything.
TEST_F(TriMapFacadeTest, BothInterfacesReachTheOneCurvatureMap)
{
    option(2);
    ITriMapFacade* f = fromNodeIds(plate.xyz.data());
    EXPECT_EQ(f->GetNumNodes(), plate.numNodes());
    EXPECT_EQ(f->GetNumTriangles(), plate.numTriangles());
    EXPECT_EQ(f->GetFaceId(), 7);
    f->SetFaceId(8);
    EXPECT_EQ(f->GetFaceId(), 8);
    EXPECT_EQ(f->GetNodeIndex(plate.ids[3]), 3);
    double uv[2];
    f->GetNodeParam(3, uv);
    EXPECT_EQ(f->FindNode2d(uv[0], uv[1]), 3);

    // No size field yet: 1, nothing written.
    std::vector<double> sizes(static_cast<size_t>(plate.numNodes()), -5.0);
    EXPECT_EQ(f->getSizeField(sizes.data()), 1);
    EXPECT_EQ(sizes.front(), -5.0);
    sizes.assign(sizes.size(), 0.25);
    EXPECT_EQ(f->setSizeField(sizes.data()), 0);
    sizes.assign(sizes.size(), 0.0);
    EXPECT_EQ(f->getSizeField(sizes.data()), 0);
    EXPECT_EQ(sizes.front(), 0.25);
    delete static_cast<ITriangleMap*>(f);
}

// On a plain facade the curvature operations do nothing: integer answers 1,
// floating-point answers 0.0, outputs untouched.
TEST_F(TriMapFacadeTest, PlainFacadeAnswersOneAndZeroToTheCurvatureOperations)
{
    option(1);
    OpenFacade* f = fromLocalArrays();
    ASSERT_EQ(f->sizeControl(), nullptr);
    const std::vector<std::function<int()>> ops = {
        [f] { return f->ComputeMeshCondition(); },     [f] { return f->ComputeNormalsAndMinCurvature(); },
        [f] { return f->SmoothBoundaryMinRadius(); },  [f] { return f->FilterCurvature(); },
        [f] { return f->Compute3DAnglesSum(); },       [f] { return f->ComputeVoronoiArea(); },
        [f] { return f->ComputeNormals(); },           [f] { return f->MinimiseDeviation(f); },
        [f] { return f->interpolateCurvature(f); },    [f] { return f->SwapPoorTriangles3d(); },
        [f] { return f->SwapSmallAngles2d(); },
    };
    for (size_t k = 0; k < ops.size(); ++k)
        EXPECT_EQ(ops[k](), 1) << "operation " << k;
    std::vector<double> sizes(static_cast<size_t>(plate.numNodes()), -5.0);
    EXPECT_EQ(f->getSizeField(sizes.data()), 1);
    EXPECT_EQ(sizes.front(), -5.0);
    EXPECT_EQ(f->setSizeField(sizes.data()), 1);
    for (int flag : {0, 1})
        EXPECT_EQ(f->getMinRadiusOfCurvature(0, flag), 0.0);
    EXPECT_EQ(f->getMeanCurvature(0), 0.0);
    EXPECT_EQ(f->getGaussCurvature(0), 0.0);
    // The plain map itself still answers.
    EXPECT_EQ(f->GetNumNodes(), plate.numNodes());
    delete f;
}

// Option 1, constructor 3: the minimum radius comes from the map beside
// the plain one only when asked for.
TEST_F(TriMapFacadeTest, SecondaryMapAnswersTheMinimumRadiusOnlyWithTheFlag)
{
    option(1);
    // Without 3-D points the secondary has no curvature: 1e30.
    OpenFacade* bare = fromNodeIds(nullptr);
    ASSERT_NE(bare->secondary(), nullptr);
    EXPECT_EQ(bare->getMinRadiusOfCurvature(2, 1), 1e30);
    EXPECT_EQ(bare->getMinRadiusOfCurvature(2, 0), 0.0);
    EXPECT_EQ(bare->ComputeNormals(), 1);
    delete bare;

    Log log;
    OpenFacade* f = fromNodeIds(plate.xyz.data());
    auto* beside = new LoggedSizeControl(log, "secondary", plate);
    beside->setRadii(3.0);
    f->usePlain(new LoggedMap(log, plate), beside);
    EXPECT_EQ(f->getMinRadiusOfCurvature(0, 1), 3.0);
    EXPECT_EQ(f->getMinRadiusOfCurvature(4, 1), 7.0);
    EXPECT_EQ(f->getMinRadiusOfCurvature(4, 0), 0.0);

    // A curvature facade answers its own value whatever the flag says.
    auto* own = new LoggedSizeControl(log, "size control", plate);
    own->setRadii(10.0);
    f->useSizeControl(own);
    EXPECT_EQ(f->getMinRadiusOfCurvature(1, 0), 11.0);
    EXPECT_EQ(f->getMinRadiusOfCurvature(1, 1), 11.0);
    delete f;
}

TEST_F(TriMapFacadeTest, DeletionReleasesEveryObjectOnceInOrder)
{
    option(1);
    {
        Log log;
        OpenFacade* f = fromNodeIds(plate.xyz.data());
        f->usePlain(new LoggedMap(log, plate), new LoggedSizeControl(log, "secondary", plate));
        delete static_cast<ITriangleMap*>(f);
        EXPECT_EQ(log, (Log{"secondary", "plain"}));
    }
    {
        Log log;
        OpenFacade* f = fromNodeIds(plate.xyz.data());
        f->useSizeControl(new LoggedSizeControl(log, "size control", plate));
        delete static_cast<ITriMapFacade*>(f);
        EXPECT_EQ(log, (Log{"size control"}));
    }
}

// The fits read node normals: a curvature map without them computes them
// once; a plain map is not given any.
TEST_F(TriMapFacadeTest, FitsComputeMissingNormalsOnceOnTheCurvatureMap)
{
    option(2);
    Log log;
    OpenFacade* f = fromNodeIds(plate.xyz.data());
    auto* sc = new LoggedSizeControl(log, "size control", plate);
    f->useSizeControl(sc);
    ASSERT_FALSE(sc->hasNodeNormals());
    double offset = 0.0, sumSquares = 0.0, centroid[3], axis[3], radius = 0.0;
    bool within = false;
    EXPECT_TRUE(f->FitAxisFromNormals(-1.0, 0.1, &offset, &within, &sumSquares, centroid, axis, &radius));
    EXPECT_EQ(sc->normalRuns, 1);
    f->IsCylindrical(0.1, 1.0, centroid, axis, &radius);
    f->FitAxisFromNormals(-1.0, 0.1, &offset, &within, &sumSquares, centroid, axis, &radius);
    EXPECT_EQ(sc->normalRuns, 1);

    // The same through a fresh map, IsCylindrical first.
    auto* other = new LoggedSizeControl(log, "other", plate);
    f->useSizeControl(other);
    f->IsCylindrical(0.1, 1.0, centroid, axis, &radius);
    EXPECT_EQ(other->normalRuns, 1);

    f->usePlain(new LoggedMap(log, plate), nullptr);
    EXPECT_FALSE(f->FitAxisFromNormals(-1.0, 0.1, &offset, &within, &sumSquares, centroid, axis, &radius));
    EXPECT_FALSE(f->IsCylindrical(0.1, 1.0, centroid, axis, &radius));
    EXPECT_FALSE(f->map()->hasNodeNormals());
    delete f;
}

TEST_F(TriMapFacadeTest, GivenNormalsAreNotComputedAgain)
{
    option(2);
    std::vector<double> normals(3 * static_cast<size_t>(plate.numNodes()), 0.0);
    for (size_t i = 2; i < normals.size(); i += 3)
        normals[i] = 1.0;
    OpenFacade* f = fromLocalArrays(normals.data());
    ASSERT_NE(f->sizeControl(), nullptr);
    ASSERT_TRUE(f->sizeControl()->hasNodeNormals());
    double offset = 0.0, sumSquares = 0.0, centroid[3], axis[3];
    bool within = false;
    // The curvature map's own normals would fail here while unbuilt; the
    // given ones are used as they are.
    EXPECT_TRUE(f->FitAxisFromNormals(-1.0, 0.1, &offset, &within, &sumSquares, centroid, axis, nullptr));
    EXPECT_NEAR(offset, 1.0, 1e-9);
    delete f;
}

TEST_F(TriMapFacadeTest, FieldDataRunsOnTheCurvatureMapElseOnThePlainMap)
{
    option(1);
    Log log;
    OpenFacade* f = fromLocalArrays();
    f->useSizeControl(new LoggedSizeControl(log, "size control", plate));
    f->WriteFieldData(0, "x", 3, 1);
    f->usePlain(new LoggedMap(log, plate), nullptr);
    f->WriteFieldData(0, "x", 3, 1);
    EXPECT_EQ(log, (Log{"size control field data", "size control", "plain field data"}));
    delete f;
}

// As after an allocation failure: every operation answers its fixed value
// and nothing is dereferenced.
TEST_F(TriMapFacadeTest, WithoutImplementationEveryOperationAnswersItsFixedValue)
{
    option(2);
    OpenFacade* f = fromLocalArrays();
    f->dropImplementation();
    const double p[3] = {0.0, 0.0, 0.0};
    double out[9] = {0.0};
    int iOut[3] = {0, 0, 0};
    EXPECT_EQ(f->GetFaceId(), -1);
    EXPECT_EQ(f->GetNumNodes(), 0);
    EXPECT_EQ(f->GetNumTriangles(), 0);
    EXPECT_EQ(f->FindNode2d(0.0, 0.0), -1);
    EXPECT_EQ(f->FindNodes3d(-1, p, iOut), 0);
    EXPECT_FALSE(f->IsBoundaryPoint2d(0.0, 0.0));
    EXPECT_FALSE(f->IsTopologyMissing());
    EXPECT_EQ(f->Interpolate3d(0.0, 0.0, 0.0, 1, out), -1);
    EXPECT_EQ(f->Interpolate2d(0.0, 0.0, 1, out, 0), -1);
    EXPECT_EQ(f->GetNodeValues(0, 1, out), -1);
    EXPECT_EQ(f->SetNodeValues(0, 1, out), -1);
    EXPECT_EQ(f->GetNodeIndex(1), -1);
    EXPECT_FALSE(f->IsEdge(0, 1));
    EXPECT_FALSE(f->IsBoundaryEdge(0, 1));
    EXPECT_EQ(f->FindNode3d(p), -1);
    EXPECT_EQ(f->LookupNode3d(p), -1);
    EXPECT_EQ(f->Get2dTessellation(), nullptr);
    EXPECT_EQ(f->Get3dTessellation(), nullptr);
    EXPECT_EQ(f->DebugDisplay(1), -1);
    EXPECT_EQ(f->GetInverseMeanCondition(), 0.0);
    EXPECT_EQ(f->GetLengthScaleFactor(0), 0.0);
    EXPECT_EQ(f->ComputeLengthScaleFactor(), 0);
    EXPECT_EQ(f->SmoothNodePositions(1, iOut), -1);
    EXPECT_FALSE(f->PropagateSizeGradation());
    EXPECT_EQ(f->Compute2DArea(out), -1);
    EXPECT_EQ(f->GetTargetSize(), 0.0);
    EXPECT_EQ(f->GetNumBoundaryNodes(), 0);
    EXPECT_FALSE(f->HasUniformNormals());
    EXPECT_EQ(f->UpdateBdryGradingForSizemap(nullptr, 2), 1);
    EXPECT_EQ(f->LocateTriangle(0.5, 0.5, false), -1);
    EXPECT_EQ(f->ConstructSpatialHashTable(), nullptr);
    EXPECT_EQ(f->GetRayCaster(), nullptr);
    double offset = 0.0, sumSquares = 0.0, centroid[3], axis[3];
    bool within = false;
    EXPECT_FALSE(f->FitAxisFromNormals(-1.0, 0.1, &offset, &within, &sumSquares, centroid, axis, nullptr));
    EXPECT_FALSE(f->IsCylindrical(0.1, 1.0, centroid, axis, nullptr));
    EXPECT_EQ(f->ComputeNormals(), 1);
    EXPECT_EQ(f->getMinRadiusOfCurvature(0, 1), 0.0);
    std::vector<int> properties = {1, 2};
    f->WriteMesh(0, "x", 2, properties);
    EXPECT_EQ(properties, (std::vector<int>{1, 2}));
    f->WriteFieldData(0, "x", 2, 1);
    f->SetFaceId(3);
    f->RefreshFaceKindFlag();
    delete f;
}

// The face refreshes the facade's map when its tessellation changes, for
// the loaded map and a later one alike; a map other than a facade is left
// alone.
TEST_F(TriMapFacadeTest, FaceRefreshesItsFacadeMapsWhenTheTessellationChanges)
{
    option(1);
    Log log;
    OpenFacade* loaded = fromLocalArrays();
    loaded->usePlain(new LoggedMap(log, plate), nullptr);
    OpenFacade* current = fromLocalArrays();
    current->usePlain(new LoggedMap(log, plate), nullptr);
    {
        CMeshSurface face(5, nullptr, nullptr, nullptr);
        face.setLoadedTriangleMap(loaded);
        face.setTriangleMap(current);
        face.notifyTessellationChanged();
        EXPECT_EQ(log, (Log{"plain refresh", "plain refresh"}));
        face.deleteMeshingAids();
    }
    EXPECT_EQ(log.size(), 4u);
}

// Reference faces under curvature control, built from their facet data as
// face loading builds them (one host normal per node, named by the corner
// labels): the cylinder side curves with radius 1 everywhere, its seam
// corners included, the plate is flat.
TEST_F(TriMapFacadeTest, ReferenceFacesGiveTheirRadiiThroughTheFacade)
{
    option(2);
    const ReferenceGeometry cylinder = ReferenceGeometry::cylinderSide();
    const ReferenceGeometry::Face& face = cylinder.faces()[0];
    ITriMapFacade* side = qorhost::facadeFromFacets(face, 1);
    ITriMapFacade* flat = fromNodeIds(plate.xyz.data());
    for (int i = 0; i < side->GetNumNodes(); ++i)
        EXPECT_NEAR(side->getMinRadiusOfCurvature(i, 0), 1.0, 0.05) << "node " << i;
    for (int i = 0; i < flat->GetNumNodes(); ++i)
        EXPECT_EQ(flat->getMinRadiusOfCurvature(i, 0), 1e30) << "node " << i;
    delete side;
    delete flat;
}

// Corner labels come from the host: one that names no normal is left out of
// the node's normals instead of pointing past the normal array.
TEST_F(TriMapFacadeTest, CornerLabelsOutsideTheNormalsAreLeftOut)
{
    option(1);
    std::vector<int> labels(plate.tris.size(), 0);
    labels[0] = 7;
    labels[1] = -1;
    const double up[3] = {0.0, 0.0, 1.0};
    OpenFacade* facade = new OpenFacade(7, plate.numNodes(), plate.ids.data(), plate.xyz.data(), plate.uv.data(),
                                        plate.numTriangles(), plate.tris.data(), labels.data(), 1, up);
    for (int node = 0; node < facade->GetNumNodes(); ++node) {
        int count = -1;
        const double** normals = nullptr;
        facade->GetNodeNormals(node, &count, &normals);
        ASSERT_GE(count, 0);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(normals[i][2], 1.0) << "node " << node;
        SM_free(normals);
    }
    delete facade;
}

}  // namespace

namespace {

// A map of two triangles over the square of side `side` whose corners are
// moved `spread` apart in space from the first corner (0: all four at one
// point).
bool squareMapCollapses(double side, double spread, bool withParameters)
{
    const int ids[4] = {1, 2, 3, 4};
    const double xyz[12] = {0, 0, 0, spread, 0, 0, spread, spread, 0, 0, spread, 0};
    const double uv[8] = {0, 0, side, 0, side, side, 0, side};
    const int tris[6] = {1, 2, 3, 1, 3, 4};
    QorTriangleMap map(9, false, 4, ids, xyz, withParameters ? uv : nullptr, 2, tris);
    return map.isCollapsedToPoint();
}

}  // namespace

// A map lies at one point when its corners are close against its parameter
// extent, in any unit: a square face of side 1e-6 is no point, its corners
// all at one place are, also at side 1e6.
TEST(TriangleMapCollapse, PointsCloseAgainstTheMapsExtentAreOnePoint)
{
    for (double side : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(side);
        EXPECT_FALSE(squareMapCollapses(side, side, true));
        EXPECT_TRUE(squareMapCollapses(side, 0.0, true));
        EXPECT_TRUE(squareMapCollapses(side, 1e-7 * side, true));
        EXPECT_FALSE(squareMapCollapses(side, 1e-3 * side, true));
    }
    // Without parameter points the bound is as written for a part of size 1.
    EXPECT_TRUE(squareMapCollapses(1.0, 1e-6, false));
    EXPECT_FALSE(squareMapCollapses(1.0, 1e-3, false));
}
