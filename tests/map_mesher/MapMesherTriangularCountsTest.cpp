// The counts assignTriangularSideCounts gives a three-sided face the map
// mesher has given its sides: the middle side at least the host's count per
// quarter circle (even for quadrilaterals only), the two facing sides one
// count; a face without free-map status 4 is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorOptionCache.h"
#include "qorSurfaceMapMesher.h"

namespace {

class TriangularCounts : public ::testing::Test {
protected:
    void TearDown() override
    {
        stop();
        qorOptionCache::resetQuadOnlyOption();
    }

    // The right triangle of legs 2 at size 0.25 (8 on each leg, 11 on the
    // hypotenuse at that size), with the host's ring count (around the circle).
    int start(double scale, int ring)
    {
        m_zModel = qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}}, 4).scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, options);
        const int id = m_zModel.faces().front().id;
        m_pzRun->host().meshFace.on_queryLoopElementCount = [id, ring](int face) { return face == id ? ring : 0; };
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return 0;
    }

    void stop()
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
    }

    IMeshFace* sidedFace()
    {
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_zModel.faces().front().id, 1, 0);
        if (face == nullptr)
            return nullptr;
        qorSurfaceMapMesher* mesher = qorSurfaceMapMesher::getInstance();
        mesher->setMapMeshingParameters();
        return mesher->assignIntervals(1, &face) == 0 ? face : nullptr;
    }

    // The counts on the face's three sides, in side order.
    static std::vector<int> sideCounts(IMeshFace* face)
    {
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        std::vector<int> counts;
        const int n = face->getMapSides(sides);
        for (int k = 0; k < n && k < 4; ++k)
            counts.push_back(sides[k] != nullptr ? sides[k]->computeIntervalSum() : -1);
        return counts;
    }

    qorhost::ReferenceGeometry m_zModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

TEST_F(TriangularCounts, TheMiddleSideTakesTheQuarterCountAndTheFacingSidesOneCount)
{
    struct Case {
        int ring;
        bool quadOnly;
        std::vector<int> counts;
    };
    // A ring of 56 is 14 a quarter; 16 (4 a quarter) leaves the
    // hypotenuse's 11, which quadrilaterals only raise to 12.
    const Case cases[] = {
        {0, false, {8, 11, 8}},
        {56, false, {8, 14, 8}},
        {16, false, {8, 11, 8}},
        {16, true, {8, 12, 8}},
        {52, true, {8, 14, 8}},
    };
    for (double scale : {1.0, 1e-6, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " ring " << c.ring << " quad only " << c.quadOnly);
            ASSERT_EQ(start(scale, c.ring), 0);
            qorOptionCache::overrideQuadOnlyOption(c.quadOnly ? 1 : 0);
            IMeshFace* face = sidedFace();
            ASSERT_NE(face, nullptr);
            ASSERT_TRUE(face->isThreeSidedMapFace());
            ASSERT_EQ(face->queryMeshType(), 4);
            qorSurfaceMapMesher::getInstance()->assignTriangularSideCounts(face);
            EXPECT_EQ(sideCounts(face), c.counts);
            EXPECT_EQ(face->queryMeshType(), 4);
            qorOptionCache::resetQuadOnlyOption();
            stop();
        }
}

TEST_F(TriangularCounts, AFaceWithoutStatusFourKeepsItsSides)
{
    ASSERT_EQ(start(1.0, 56), 0);
    IMeshFace* face = sidedFace();
    ASSERT_NE(face, nullptr);
    face->setMeshType(5);
    qorSurfaceMapMesher::getInstance()->assignTriangularSideCounts(face);
    EXPECT_EQ(sideCounts(face), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(face->queryMeshType(), 5);
    qorSurfaceMapMesher::getInstance()->assignTriangularSideCounts(nullptr);
}

// Through the flat interface: the host's ring count reaches the hypotenuse
// of the mapped triangle, whose facing legs keep one count; a sound grid of
// m n quadrilaterals with the collapsed corner's n nodes merged.
TEST_F(TriangularCounts, TheHostsRingCountReachesTheMappedTrianglesMiddleSide)
{
    for (double scale : {1.0, 1e-6, 1e6})
        for (int ring : {0, 56}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " ring " << ring);
            ASSERT_EQ(start(scale, ring), 0);
            int face = m_zModel.faces().front().id;
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            std::vector<int> segments;
            for (const qorhost::ReferenceGeometry::Edge& e : m_zModel.edges())
                segments.push_back(qorQueryNumEdgeNodes(e.id) - 1);
            ASSERT_EQ(segments.size(), 3u);
            const int middle = ring > 0 ? 14 : 11;
            std::sort(segments.begin(), segments.end());
            EXPECT_EQ(segments, (std::vector<int>{8, 8, middle}));
            EXPECT_EQ(qorQueryNumFaceElements(face), 8 * middle);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            stop();
        }
}

}  // namespace
