// The sweep face entries of the face-meshing adaptor on the reference box
// (2 x 3 x 4): the sources and walls of a volume remeshed through the map
// mesher, and the map mesher's remesh step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSweepErrorTypes.h"
#include "QuadPatch_VariationalSmooth.h"
#include "qor3dMeshPostProcess.h"
#include "qorGlobalSmoother.h"
#include "qorSweepSmoothing.h"
#include "qor_error.h"

namespace {

class SweepFaceEntries : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
    }

    void start(double size = 0.5, bool attemptMapping = false)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        if (attemptMapping)
            m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        ASSERT_EQ(m_pzRun->init(), 0);
    }

    IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }

    // The face's mesh as a mapped grid: m n quadrilaterals on (m + 1)(n + 1)
    // nodes, reported mapped.
    void expectMapped(int id)
    {
        const int elements = qorQueryNumFaceElements(id);
        const int nodes = qorQueryNumFaceNodes(id);
        EXPECT_GT(elements, 0) << id;
        EXPECT_GT(nodes, elements) << id;
        EXPECT_EQ(qorWasFaceMappedMeshed(id), 1) << id;
    }

    IMeshVolume* volume() { return CMeshGeomFactory::getInstance()->getMeshVolume(m_zBox.volumes().at(0).id, 0); }

    // meshSourceAndWalls on the model's volume; the sweep error it threw,
    // else -1 - its answer.
    int sweep(std::vector<int> sources, std::vector<int> targets)
    {
        int ids[1] = {m_zBox.volumes().at(0).id};
        try {
            return -1 - qorSurfaceMesherAdaptor::meshSourceAndWalls(1, ids, static_cast<int>(sources.size()),
                                                                    sources.data(), static_cast<int>(targets.size()),
                                                                    targets.data());
        } catch (qor_TeSweepErrorType code) {
            return static_cast<int>(code);
        }
    }

    bool reported(int code, int kind, int id)
    {
        for (const qorhost::HostErrorReport& r : m_pzRun->host().errorHandler.fatalErrors)
            if (r.code == code && r.entityKind == kind && r.entityId == id)
                return true;
        return false;
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST(SweepFaceEntriesWithoutDriver, ARemeshWithoutADriverGives28)
{
    int ids[1] = {1};
    EXPECT_EQ(qorSurfaceMesherAdaptor::remeshSourceAndWalls(1, ids, 0, nullptr), 28);
    IMeshFace* none[1] = {nullptr};
    EXPECT_EQ(qorSurfaceMesherAdaptor::remeshMappedFaces(0, none, true), 0);
}

TEST(SweepFaceEntriesWithoutDriver, ASourceAndWallsRequestWithoutFactoriesGives28)
{
    int ids[1] = {1};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshSourceAndWalls(1, ids, 1, ids, 1, ids), 28);
}

TEST_F(SweepFaceEntries, ASourceAndWallsRequestWithoutAnyVolumeGives88)
{
    start();
    int ids[2] = {-5, -1};
    int source[1] = {301};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshSourceAndWalls(2, ids, 1, source, 1, source), 88);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshSourceAndWalls(0, nullptr, 0, nullptr, 0, nullptr), 88);
}

// The checks of the classification: each stops the sweep with its error and
// the volume's status.
TEST_F(SweepFaceEntries, ScarsAndASharedEdgeStopTheSweep)
{
    start();
    // A target with an edge slaved to a master edge of the source.
    std::vector<IMeshEdge*> top, bottom, side;
    face(302)->getEdgeVector(top);
    face(301)->getEdgeVector(bottom);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    // A matched slave: it takes its nodes from its master (a seam's slave
    // side copies them, and is no scar).
    top[0]->setMasterEdge(bottom[0]);
    top[0]->setSlaveKind(0);
    ASSERT_TRUE(top[0]->hasMasterEdge());
    EXPECT_EQ(sweep({301}, {302}), 193);
    EXPECT_EQ(volume()->queryVolumeStatus(), 193);
    // The same edge on a wall: the top is a wall when the target is a side.
    EXPECT_EQ(sweep({301}, {}), 194);
    EXPECT_EQ(volume()->queryVolumeStatus(), 194);
}

TEST_F(SweepFaceEntries, ASourceBesideItsTargetStopsTheSweep)
{
    start();
    // 301 (z = 0) and a side share an edge.
    int sideId = 0;
    for (const auto& f : m_zBox.faces())
        if (f.id != 301 && f.id != 302) {
            sideId = f.id;
            break;
        }
    EXPECT_EQ(sweep({301}, {sideId}), 191);
    EXPECT_EQ(volume()->queryVolumeStatus(), 191);
    EXPECT_TRUE(face(301)->isSweepSource());
    EXPECT_TRUE(face(sideId)->isSweepTarget());
}

TEST_F(SweepFaceEntries, APoorlyFlattenedTwoLoopSourceIsReported)
{
    m_zBox = qorhost::ReferenceGeometry::squarePlateWithSquareHoleAndSquare();
    m_zBox.addVolume({301, 302});
    start();
    ASSERT_EQ(face(301)->queryNumLoops(), 2);
    // The request flattens its faces; a flattened face keeps the value set
    // here.
    face(301)->load();
    const struct {
        double flattening;
        bool stops;
    } cases[] = {{0.05, true}, {0.2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flattening);
        face(301)->setFlatteningResult(1, c.flattening);
        const size_t before = m_pzRun->host().errorHandler.fatalErrors.size();
        int code = 0;
        try {
            code = sweep({301}, {302});
        } catch (const TYX::CaeQor::Error& error) {
            code = -1000 - error.queryCode();
        }
        if (c.stops) {
            EXPECT_EQ(code, 207);
            EXPECT_TRUE(reported(207, 1, 301));
        } else {
            EXPECT_NE(code, 207);
            const auto& reports = m_pzRun->host().errorHandler.fatalErrors;
            for (size_t k = before; k < reports.size(); ++k)
                EXPECT_NE(reports[k].code, 207);
        }
    }
}

// A sound request classifies the faces and maps the source and the walls:
// the walls as structured grids whose rows run from the source to the
// target, every wall with the layer count the run publishes.  With a single
// target and a hex-sweep mesher that does not ask for its sources first,
// sources and walls go to the map mesher in one call and the target is left
// to the sweep.
TEST_F(SweepFaceEntries, ASoundRequestMapsSourceAndWallsInOneCall)
{
    start();
    m_pzRun->host().debug.progressTexts.clear();
    int code = 0;
    try {
        code = sweep({301}, {302});
    } catch (const TYX::CaeQor::Error& error) {
        code = -1000 - error.queryCode();
    }
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(face(301)->isSweepSource());
    EXPECT_TRUE(face(302)->isSweepTarget());
    const auto& texts = m_pzRun->host().debug.progressTexts;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Assigning element intervals...\n")), 1);
    EXPECT_EQ(qorQueryNumFaceElements(302), 0);
    EXPECT_GT(qorQueryNumFaceElements(301), 0);
    const int layers = qorRunState::getSweepLayerCount();
    EXPECT_EQ(layers, volume()->queryNumLayers());
    EXPECT_GE(layers, 1);
    for (const auto& f : m_zBox.faces()) {
        if (f.id == 301 || f.id == 302)
            continue;
        EXPECT_EQ(face(f.id)->queryWallState(), 1) << f.id;
        expectMapped(f.id);
        // A wall of the box is a rectangle: its rows along the sweep carry
        // the layer count, so it holds a multiple of it.
        EXPECT_EQ(qorQueryNumFaceElements(f.id) % layers, 0) << f.id;
    }
}

// With the host's sweep smoothing on, the mapped faces of the sweep are
// smoothed together: the walls stay mapped grids over the layer count.  The
// smoothing takes only faces that all carry a mesh of their own.
TEST_F(SweepFaceEntries, SweepSmoothingKeepsTheWallsMapped)
{
    start();
    m_pzRun->host().meshOptions.on_querySweepSmoothing = [] { return 1; };
    int code = 0;
    try {
        code = sweep({301}, {302});
    } catch (const TYX::CaeQor::Error& error) {
        code = -1000 - error.queryCode();
    }
    EXPECT_EQ(code, -1);
    const int layers = qorRunState::getSweepLayerCount();
    ASSERT_GE(layers, 1);
    std::vector<IMeshFace*> walls;
    for (const auto& f : m_zBox.faces()) {
        if (f.id == 301 || f.id == 302)
            continue;
        expectMapped(f.id);
        EXPECT_EQ(qorQueryNumFaceElements(f.id) % layers, 0) << f.id;
        walls.push_back(face(f.id));
    }
    EXPECT_TRUE(qualifiesForSweepSmoothing(static_cast<int>(walls.size()), walls.data()));
    IMeshFace* withTarget[2] = {walls.front(), face(302)};
    EXPECT_FALSE(qualifiesForSweepSmoothing(2, withTarget));
    IMeshFace* withNull[2] = {walls.front(), nullptr};
    EXPECT_FALSE(qualifiesForSweepSmoothing(2, withNull));
    EXPECT_FALSE(qualifiesForSweepSmoothing(0, walls.data()));
    EXPECT_FALSE(qualifiesForSweepSmoothing(1, nullptr));
}

// The hex-sweep smoothing run (the walls together, the side principle
// first, then shape and right-angle terms in a window) answers 0 on the
// box's walls and keeps each wall a mapped grid on its own plane.  Walls
// whose working triangle map the map mesher has dropped are smoothed on the
// map made at loading; the source and target, not smoothed, take no part.
TEST_F(SweepFaceEntries, TheSweepSmootherAnswers0OnTheWallsAndKeepsThemOnTheirPlanes)
{
    start();
    m_pzRun->host().meshOptions.on_querySweepSmoothing = [] { return 1; };
    ASSERT_EQ(sweep({301}, {302}), -1);
    struct Wall {
        int id;
        int elements;
        int axis;  // the coordinate the wall's nodes share
        double value;
    };
    std::vector<Wall> walls;
    std::vector<IMeshFace*> faces;
    const auto nodesOf = [](int id) {
        const int n = qorQueryNumFaceNodes(id);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = n > 0 ? qorQueryFaceNodes(id, ids.data(), xyz.data(), uv.data()) : 0;
        xyz.resize(3 * static_cast<size_t>(std::max(got, 0)));
        return xyz;
    };
    for (const auto& f : m_zBox.faces()) {
        if (f.id == 301 || f.id == 302)
            continue;
        const std::vector<double> xyz = nodesOf(f.id);
        ASSERT_FALSE(xyz.empty()) << f.id;
        Wall wall{f.id, qorQueryNumFaceElements(f.id), -1, 0.0};
        for (int axis = 0; axis < 3 && wall.axis < 0; ++axis) {
            bool shared = true;
            for (size_t k = 0; k < xyz.size(); k += 3)
                shared = shared && std::fabs(xyz[k + static_cast<size_t>(axis)] - xyz[static_cast<size_t>(axis)]) < 1e-9;
            if (shared) {
                wall.axis = axis;
                wall.value = xyz[static_cast<size_t>(axis)];
            }
        }
        ASSERT_GE(wall.axis, 0) << f.id;
        walls.push_back(wall);
        faces.push_back(face(f.id));
    }
    namespace QP = TYX::CaeQor::QuadPatch::Geom;
    qor3dMeshPostProcess::GlobalSmoothFaceOptions first;
    first.variationalCount = 1;
    first.weightScale = 100.0;
    first.weights.TurnOffAll();
    first.weights[QP::SmootherPrinciple::Sides] = 1.0;
    first.useLocal = 0;
    first.ringCount = -1;
    qor3dMeshPostProcess::GlobalSmoothFaceOptions second = first;
    second.variationalCount = 2;
    second.weights[QP::SmootherPrinciple::Shape] = 0.01;
    second.weights[QP::SmootherPrinciple::RightAngle] = 0.01;
    second.useLocal = 1;
    second.localWindowA = 2;
    second.localWindowB = 2;
    const std::vector<qor3dMeshPostProcess::GlobalSmoothFaceOptions> firstSteps(faces.size(), first);
    const std::vector<qor3dMeshPostProcess::GlobalSmoothFaceOptions> secondSteps(faces.size(), second);
    const double exponents[2] = {2.0, 2.0};
    EXPECT_EQ(qor3dMeshPostProcess::globalSmoothFaces(static_cast<int>(faces.size()), faces.data(), 0.0016, 200,
                                                      firstSteps, 3, secondSteps, exponents, false, 0.0, false),
              0);
    for (const Wall& wall : walls) {
        expectMapped(wall.id);
        EXPECT_EQ(qorQueryNumFaceElements(wall.id), wall.elements) << wall.id;
        const std::vector<double> xyz = nodesOf(wall.id);
        for (size_t k = 0; k < xyz.size(); k += 3) {
            EXPECT_NEAR(xyz[k + static_cast<size_t>(wall.axis)], wall.value, 1e-9) << wall.id;
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(std::isfinite(xyz[k + static_cast<size_t>(c)])) << wall.id;
        }
    }
}

// A forced skin remesh marks the volume and remeshes every face; the
// stretch threshold it starts from is the volume's.
TEST_F(SweepFaceEntries, AForcedSkinRemeshMarksTheVolume)
{
    start();
    int id = m_zBox.volumes().at(0).id;
    ASSERT_EQ(qorSurfaceMesherAdaptor::meshVolumeSkin(1, &id), 0);
    IMeshVolume* v = volume();
    EXPECT_DOUBLE_EQ(v->queryStretchThreshold(), 0.8);
    ASSERT_EQ(qorSurfaceMesherAdaptor::remeshVolumeSkin(1, &v, 0), 0);
    EXPECT_FALSE(v->isForcedSkinRemesh());
    v->setStretchThreshold(1.0);
    ASSERT_EQ(qorSurfaceMesherAdaptor::remeshVolumeSkin(1, &v, 1), 0);
    EXPECT_TRUE(v->isForcedSkinRemesh());
    for (const auto& f : m_zBox.faces()) {
        EXPECT_GT(qorQueryNumFaceElements(f.id), 0) << f.id;
        EXPECT_EQ(face(f.id)->queryMeshState(), 0) << f.id;
    }
}

TEST_F(SweepFaceEntries, UnknownVolumesGive28)
{
    start();
    int ids[2] = {-5, -1};
    EXPECT_EQ(qorSurfaceMesherAdaptor::remeshSourceAndWalls(2, ids, 0, nullptr), 28);
    EXPECT_EQ(qorSurfaceMesherAdaptor::remeshSourceAndWalls(0, ids, 0, nullptr), 28);
}

// The bottom (301) as the source and the four sides as walls: all five are
// mapped again (the map mesher maps a sweep source when mapping is to be
// attempted), the top (302) is left alone, and the layer count is
// published.
TEST_F(SweepFaceEntries, SourcesAndWallsAreMappedAgain)
{
    start(0.5, true);
    std::vector<int> all;
    for (const auto& f : m_zBox.faces())
        all.push_back(f.id);
    ASSERT_EQ(qorMapMeshFaces(static_cast<int>(all.size()), all.data()), 0);
    const int topElements = qorQueryNumFaceElements(302);
    ASSERT_GT(topElements, 0);
    face(301)->setSweepSource();
    for (int id : all)
        if (id != 301 && id != 302)
            face(id)->setWallFace();
    qorRunState::setSweepLayerCount(0);
    int volume[1] = {m_zBox.volumes().at(0).id};
    ASSERT_EQ(qorSurfaceMesherAdaptor::remeshSourceAndWalls(1, volume, 0, nullptr), 0);
    for (int id : all)
        expectMapped(id);
    EXPECT_EQ(qorQueryNumFaceElements(302), topElements);
    EXPECT_EQ(qorRunState::getSweepLayerCount(),
              CMeshGeomFactory::getInstance()->getMeshVolume(volume[0], 0)->queryNumLayers());
}

// After a finished face request has released the faces' meshing aids, the
// remesh of a sweep request meshes the source again (freely, mapping not
// attempted) and maps the walls: the source ends meshed, not failed.
TEST_F(SweepFaceEntries, TheSourceIsMeshedAgainAfterAFinishedRequest)
{
    start(0.5);
    std::vector<int> all;
    for (const auto& f : m_zBox.faces())
        all.push_back(f.id);
    ASSERT_EQ(qorMapMeshFaces(static_cast<int>(all.size()), all.data()), 0);
    face(301)->setSweepSource();
    for (int id : all)
        if (id != 301 && id != 302)
            face(id)->setWallFace();
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    int volume[1] = {m_zBox.volumes().at(0).id};
    ASSERT_EQ(qorSurfaceMesherAdaptor::remeshSourceAndWalls(1, volume, 0, nullptr), 0);
    EXPECT_TRUE(face(301)->isMeshed());
    EXPECT_EQ(face(301)->queryMeshState(), 0);
    EXPECT_GT(qorQueryNumFaceElements(301), 0);
    for (int id : all)
        if (id != 301 && id != 302)
            expectMapped(id);
}

// A source or wall with an edge slaved to a master stops the remesh with
// its sweep error and the volume's status.
TEST_F(SweepFaceEntries, AScarredSourceOrWallStopsTheRemesh)
{
    start();
    std::vector<IMeshEdge*> bottom, top;
    face(301)->getEdgeVector(bottom);
    face(302)->getEdgeVector(top);
    ASSERT_FALSE(bottom.empty());
    ASSERT_FALSE(top.empty());
    bottom[0]->setMasterEdge(top[0]);
    bottom[0]->setSlaveKind(0);
    int ids[1] = {m_zBox.volumes().at(0).id};
    // First as a wall-side face, then marked as the source.
    const struct {
        bool source;
        int expected;
    } cases[] = {{false, 194}, {true, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.source)
            face(301)->setSweepSource();
        int code = 0;
        try {
            code = qorSurfaceMesherAdaptor::remeshSourceAndWalls(1, ids, 0, nullptr);
        } catch (qor_TeSweepErrorType error) {
            code = static_cast<int>(error);
        }
        EXPECT_EQ(code, c.expected);
        EXPECT_EQ(volume()->queryVolumeStatus(), c.expected);
    }
}

// The remesh step deletes the faces' meshes and maps them anew: the same
// grids come back; with mid-nodes asked on a linear mesh the mid-node
// step's answer is returned.
TEST_F(SweepFaceEntries, TheRemeshStepMapsTheFacesAnew)
{
    start();
    int both[2] = {301, 302};
    ASSERT_EQ(qorMapMeshFaces(2, both), 0);
    const int before = qorQueryNumFaceElements(301);
    IMeshFace* faces[2] = {face(301), face(302)};
    ASSERT_EQ(qorSurfaceMesherAdaptor::remeshMappedFaces(2, faces, false), 0);
    expectMapped(301);
    expectMapped(302);
    EXPECT_EQ(qorQueryNumFaceElements(301), before);
    EXPECT_EQ(qorQueryNumFaceElements(302), before);
}

}  // namespace
