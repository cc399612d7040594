// The map mesher's transfinite meshing of mapped faces in 3-D, on the
// reference box (its bottom 301 at z = 0 is 2 x 3).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorCurveFreeMesher.h"
#include "qorFaceEntityLists.h"
#include "qorSurfaceMapMesher.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

class TransfiniteFaces : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
    }

    void start(double scale = 1.0)
    {
        if (m_pzRun) {
            qorEnd();
            m_pzRun.reset();
        }
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::boxVolume().scaled(scale), options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }
    qorSurfaceMapMesher* mesher() { return qorSurfaceMapMesher::getInstance(); }

    int reports(int code, int id)
    {
        int n = 0;
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            n += r.code == code && r.entityKind == 1 && r.entityId == id;
        return n;
    }

    // The bottom with its four sides and its edges meshed by the map
    // mesher's counts, the face itself not meshed.
    IMeshFace* bottomWithMeshedEdges()
    {
        IMeshFace* f = face(301);
        std::vector<IMeshFace*> faces{f};
        CUtilMeshFace::qorFlattening(faces);
        mesher()->setMapMeshingParameters();
        EXPECT_EQ(mesher()->assignIntervals(1, &f), 0);
        EXPECT_EQ(mesher()->processSpecialFaces(1, &f), 0);
        qorSurfaceMesherAdaptor::meshEdgesOfFaces(1, &f);
        // The counts the map mesher gave the edges become their meshes, as
        // the final mesh makes them.
        for (IMeshEdge* edge : qorFaceLists::edges(f)) {
            if (edge->queryNumElements() > 0)
                continue;
            QOR_TzEdgeDensityData density{};
            density.type = 0;
            density.value1 = edge->queryIntervals();
            density.value2 = 1.0;
            EXPECT_GT(density.value1, 0);
            EXPECT_EQ(qorCurveFreeMesher::getInstance()->meshWithDensity(edge, &density), 0);
        }
        EXPECT_FALSE(f->isMeshed());
        return f;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

// A face that failed before the call is not mapped: it gets status 107,
// reported, and the call answers 107.
TEST_F(TransfiniteFaces, AFailedFaceGives107)
{
    start();
    IMeshFace* faces[2] = {face(301), face(302)};
    faces[0]->setMeshState(1);
    EXPECT_EQ(mesher()->mesh3DTransfinite(2, faces), 107);
    EXPECT_EQ(faces[0]->queryMeshState(), 107);
    EXPECT_EQ(reports(107, 301), 1);
    EXPECT_EQ(reports(107, 302), 0);
    // Faces that are no repair faces are not mapped here.
    EXPECT_FALSE(faces[1]->isMeshed());
}

// A meshed face is left as it is and nothing is reported.
TEST_F(TransfiniteFaces, AMeshedFaceIsLeftAlone)
{
    start();
    int bottom = 301;
    ASSERT_EQ(qorMapMeshFaces(1, &bottom), 0);
    const int elements = qorQueryNumFaceElements(301);
    ASSERT_GT(elements, 0);
    EXPECT_EQ(mesher()->mesh3DTransfinite(face(301)), 0);
    EXPECT_EQ(qorQueryNumFaceElements(301), elements);
    EXPECT_TRUE(m_pzRun->host().errorHandler.fatalErrors.empty());
}

// The bottom's boundary and four corners give a transfinite grid: 4 x 6
// quadrilaterals on 5 x 7 nodes in the plane z = 0 inside the face, all
// wound one way and covering it once, mesh origin 5, at any scale.  A face
// that asks for a mesh while its edges carry none cannot be mapped: 89,
// status 1, no mesh.
TEST_F(TransfiniteFaces, ABoundaryAndFourCornersGiveAGrid)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale);
        IMeshFace* f = face(301);
        EXPECT_EQ(mesher()->mesh3DTransfinite(f), 89);
        EXPECT_FALSE(f->isMeshed());
        EXPECT_EQ(f->queryMeshState(), 1);
        EXPECT_EQ(reports(89, 301), 1);

        start(scale);
        f = face(301);
        bottomWithMeshedEdges();
        ASSERT_EQ(mesher()->mesh3DTransfinite(f), 0);
        EXPECT_TRUE(f->isMeshed());
        EXPECT_EQ(f->queryMeshState(), 0);
        EXPECT_EQ(f->queryMesherUsed(), 5);
        const int nodes = 35;
        ASSERT_EQ(qorQueryNumFaceElements(301), 24);
        ASSERT_EQ(qorQueryNumFaceNodes(301), nodes);
        std::vector<int> ids(static_cast<size_t>(nodes) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = qorQueryFaceNodes(301, ids.data(), xyz.data(), uv.data());
        ASSERT_EQ(got, nodes);
        const double tolerance = 1e-12 * scale;
        std::map<int, std::array<double, 3>> at;
        for (int k = 0; k < got; ++k) {
            EXPECT_NEAR(xyz[3 * k + 2], 0.0, tolerance);
            EXPECT_GE(xyz[3 * k], -tolerance);
            EXPECT_LE(xyz[3 * k], 2.0 * scale + tolerance);
            EXPECT_GE(xyz[3 * k + 1], -tolerance);
            EXPECT_LE(xyz[3 * k + 1], 3.0 * scale + tolerance);
            at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
        }
        std::vector<int> elementIds(25), counts(25), rows(8 * 25);
        ASSERT_EQ(qorQueryFaceElements(301, elementIds.data(), counts.data(), rows.data()), 24);
        double total = 0.0;
        int positive = 0;
        for (int e = 0; e < 24; ++e) {
            ASSERT_EQ(counts[static_cast<size_t>(e)], 4);
            double twice = 0.0;
            for (int c = 0; c < 4; ++c) {
                const auto& p = at.at(std::abs(rows[8 * static_cast<size_t>(e) + static_cast<size_t>(c)]));
                const auto& q = at.at(std::abs(rows[8 * static_cast<size_t>(e) + static_cast<size_t>((c + 1) % 4)]));
                twice += p[0] * q[1] - q[0] * p[1];
            }
            EXPECT_GT(std::fabs(twice), 1e-3 * scale * scale);
            positive += twice > 0.0;
            total += 0.5 * twice;
        }
        EXPECT_TRUE(positive == 0 || positive == 24) << positive;
        EXPECT_NEAR(std::fabs(total), 6.0 * scale * scale, 1e-9 * scale * scale);
        EXPECT_TRUE(m_pzRun->host().errorHandler.fatalErrors.empty());
    }
}

// The corners are the corner vertices the map mesher stored with the
// sides: a face never given sides has none, and the solve has nothing to
// map: 89, reported.  A face whose sides were cleared keeps its corner
// vertices and is mapped through them.
TEST_F(TransfiniteFaces, AFaceWithoutCornerVerticesFailsWith89)
{
    start();
    IMeshFace* f = face(301);
    std::vector<IMeshFace*> faces{f};
    CUtilMeshFace::qorFlattening(faces);
    qorSurfaceMesherAdaptor::meshEdgesOfFaces(1, &f);
    IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(f->getCorners(corners), 0);
    EXPECT_EQ(mesher()->mesh3DTransfinite(f), 89);
    EXPECT_EQ(f->queryMeshState(), 1);
    EXPECT_EQ(reports(89, 301), 1);
    EXPECT_FALSE(f->isMeshed());

    start();
    f = bottomWithMeshedEdges();
    ASSERT_EQ(f->getCorners(corners), 4);
    ISuperMeshEdge* sides[8] = {};
    ASSERT_EQ(f->getMapSides(sides), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(corners[k], sides[k]->queryStartVertex()) << k;
    f->resetMapSides();
    EXPECT_EQ(f->getCorners(corners), 4);
    ASSERT_EQ(mesher()->mesh3DTransfinite(f), 0);
    EXPECT_EQ(qorQueryNumFaceElements(301), 24);
}

// The mapped face's weld-row definition is cleared with its mesh.
TEST_F(TransfiniteFaces, TheWeldRowDefinitionIsClearedOnceTheFaceIsMapped)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale);
        IMeshFace* f = bottomWithMeshedEdges();
        f->setWeldRowState(1);
        ASSERT_TRUE(f->hasWeldRowState());
        ASSERT_EQ(mesher()->mesh3DTransfinite(f), 0);
        EXPECT_TRUE(f->isMeshed());
        EXPECT_FALSE(f->hasWeldRowState());
    }
    // A face that fails keeps it.
    start();
    IMeshFace* f = face(301);
    f->setWeldRowState(1);
    EXPECT_EQ(mesher()->mesh3DTransfinite(f), 89);
    EXPECT_TRUE(f->hasWeldRowState());
}

// Corners that do not make four sides of the loop cannot be mapped: a
// corner named twice (a side of no length) or corners out of loop order.
// Each answers 89 with status 1, reported, and the
// face keeps no mesh, no node of its own, at any scale.
TEST_F(TransfiniteFaces, CornersThatMakeNoFourSidesFailWith89)
{
    struct Case {
        const char* name;
        std::array<int, 4> order;  // positions of the stored corners
    };
    const Case cases[] = {{"repeated", {0, 0, 2, 3}},
                          {"collapsed", {0, 1, 1, 3}},
                          {"crossed", {0, 2, 1, 3}}};
    for (double scale : {1.0, 1e-6, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(scale);
            SCOPED_TRACE(c.name);
            start(scale);
            IMeshFace* f = bottomWithMeshedEdges();
            IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
            ASSERT_EQ(f->getCorners(corners), 4);
            IMeshVertex* chosen[4];
            for (int k = 0; k < 4; ++k)
                chosen[k] = corners[c.order[static_cast<size_t>(k)]];
            f->setCorners(chosen, 4);
            const int before = qorQueryNumFaceNodes(301);
            EXPECT_EQ(mesher()->mesh3DTransfinite(f), 89);
            EXPECT_EQ(f->queryMeshState(), 1);
            EXPECT_EQ(reports(89, 301), 1);
            EXPECT_FALSE(f->isMeshed());
            EXPECT_EQ(qorQueryNumFaceElements(301), 0);
            EXPECT_EQ(qorQueryNumFaceNodes(301), before);
        }
}

}  // namespace
