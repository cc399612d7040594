// The map mesher's corner candidates on real faces of the reference host:
// each loop vertex with its interior angle, straight (180) next to a
// segment too short to measure an angle on, in every unit; and the map
// entry meshing a face with such a short edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceMapMesher.h"

namespace {

using Corners = std::vector<qorSurfaceMapMesher::LoopCorner>;
using Outline = std::vector<std::array<double, 2>>;

class MapMesherLoopCorners : public ::testing::Test {
protected:
    void TearDown() override { finish(); }

    IMeshFace* open(const Outline& outline, double scale, bool prepare = true)
    {
        finish();
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.1 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::planarPolygon(outline, 4).scaled(scale),
                                                     options);
        if (m_pzRun->init() != 0)
            return nullptr;
        m_bOpen = true;
        m_iFace = m_pzRun->faceIds().front();
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_iFace, 0, 0);
        if (face == nullptr || !prepare)
            return face;
        std::vector<IMeshFace*> taken{face};
        CUtilMeshFace::qorFlattening(taken);
        face->prepareForMeshing();
        return face;
    }

    void finish()
    {
        if (m_bOpen)
            qorEnd();
        m_bOpen = false;
        m_pzRun.reset();
    }

    static std::vector<double> sortedAngles(const Corners& corners)
    {
        std::vector<double> angles;
        for (const qorSurfaceMapMesher::LoopCorner& corner : corners)
            angles.push_back(corner.angle);
        std::sort(angles.begin(), angles.end());
        return angles;
    }

    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bOpen = false;
    int m_iFace = 0;
};

// The corners of a unit square with its (0, 1) corner cut by a chamfer of
// the given width.
Outline chamferedSquare(double cut)
{
    return {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {cut, 1.0}, {0.0, 1.0 - cut}};
}

TEST_F(MapMesherLoopCorners, EachVertexTakesItsAngleAndAShortSegmentMakesItStraight)
{
    struct Case {
        const char* name;
        Outline outline;
        std::vector<double> angles;  // sorted
    };
    // A chamfer of 0.002 is cut into four segments of 0.0007: below a
    // thousandth of the face, so both its vertices count as straight; one
    // of 0.02 keeps its two 135-degree angles.
    const Case cases[] = {
        {"square", {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}, {90, 90, 90, 90}},
        {"short chamfer", chamferedSquare(0.002), {90, 90, 90, 180, 180}},
        {"chamfer", chamferedSquare(0.02), {90, 90, 90, 135, 135}},
        {"L", {{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {1.0, 1.0}, {1.0, 2.0}, {0.0, 2.0}}, {90, 90, 90, 90, 90, 270}},
    };
    for (const Case& c : cases)
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            IMeshFace* face = open(c.outline, scale);
            ASSERT_NE(face, nullptr);
            // The mesher lives as long as the run.
            qorSurfaceMapMesher* mesher = qorSurfaceMapMesher::getInstance();
            ASSERT_NE(mesher, nullptr);
            Corners corners;
            ASSERT_EQ(mesher->collectLoopCorners(face, corners), 0);
            const std::vector<double> angles = sortedAngles(corners);
            ASSERT_EQ(angles.size(), c.angles.size());
            for (size_t k = 0; k < angles.size(); ++k)
                EXPECT_NEAR(angles[k], c.angles[k], 1e-6) << k;
            // Each record stands at its vertex (its node once it has one),
            // with the index of a loop point, each vertex once.
            for (size_t k = 0; k < corners.size(); ++k) {
                const qorSurfaceMapMesher::LoopCorner& corner = corners[k];
                ASSERT_NE(corner.vertex, nullptr);
                EXPECT_GE(corner.index, 0);
                for (size_t j = 0; j < k; ++j) {
                    EXPECT_NE(corners[j].vertex, corner.vertex);
                    EXPECT_NE(corners[j].index, corner.index);
                }
                double xyz[3] = {0.0, 0.0, 0.0};
                if (INode* node = corner.vertex->queryNode())
                    node->queryCoordinates(xyz);
                else
                    corner.vertex->queryCoordinates(xyz);
                EXPECT_NEAR(corner.x, xyz[0], 1e-9 * scale);
                EXPECT_NEAR(corner.y, xyz[1], 1e-9 * scale);
                EXPECT_NEAR(corner.z, xyz[2], 1e-9 * scale);
                EXPECT_TRUE(std::isfinite(corner.u) && std::isfinite(corner.v));
            }
        }
    Corners none;
    EXPECT_EQ(qorSurfaceMapMesher::getInstance()->collectLoopCorners(nullptr, none), 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(MapMesherLoopCorners, AFaceOfTwoLoopsHasNoCorners)
{
    finish();
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), options);
    ASSERT_EQ(m_pzRun->init(), 0);
    m_bOpen = true;
    IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_pzRun->faceIds().front(), 0, 0);
    ASSERT_NE(face, nullptr);
    Corners corners;
    EXPECT_EQ(qorSurfaceMapMesher::getInstance()->collectLoopCorners(face, corners), 1);
    EXPECT_TRUE(corners.empty());
}

// Through the map entry: the square with a short chamfer is mapped, its
// chamfer lying on a side, at every scale.
TEST_F(MapMesherLoopCorners, TheMapEntryMapsASquareWithAShortChamfer)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        ASSERT_NE(open(chamferedSquare(0.002), scale, false), nullptr);
        int face = m_iFace;
        ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
        EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
        const int elements = qorQueryNumFaceElements(face);
        ASSERT_GT(elements, 0);
        std::vector<int> ids(static_cast<size_t>(elements)), counts(ids.size()), connectivity(8 * ids.size());
        qorQueryFaceElements(face, ids.data(), counts.data(), connectivity.data());
        const int nodes = qorQueryNumFaceNodes(face);
        std::vector<int> nodeIds(static_cast<size_t>(nodes) + 1);
        std::vector<double> xyz(3 * nodeIds.size()), uv(2 * nodeIds.size());
        ASSERT_EQ(qorQueryFaceNodes(face, nodeIds.data(), xyz.data(), uv.data()), nodes);
        std::vector<std::array<double, 2>> at;
        std::vector<int> known;
        for (int k = 0; k < nodes; ++k) {
            known.push_back(std::abs(nodeIds[static_cast<size_t>(k)]));
            at.push_back({xyz[3 * static_cast<size_t>(k)], xyz[3 * static_cast<size_t>(k) + 1]});
        }
        // All quadrilaterals, each of positive area, covering the face.
        double area = 0.0;
        for (int e = 0; e < elements; ++e) {
            ASSERT_EQ(counts[static_cast<size_t>(e)], 4);
            double twice = 0.0;
            for (int k = 0; k < 4; ++k) {
                const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
                const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % 4)]);
                const auto pa = std::find(known.begin(), known.end(), a);
                const auto pb = std::find(known.begin(), known.end(), b);
                ASSERT_TRUE(pa != known.end() && pb != known.end());
                const std::array<double, 2>& p = at[static_cast<size_t>(pa - known.begin())];
                const std::array<double, 2>& q = at[static_cast<size_t>(pb - known.begin())];
                twice += p[0] * q[1] - q[0] * p[1];
            }
            EXPECT_GT(twice, 0.0) << e;
            area += 0.5 * twice;
        }
        const double expected = (1.0 - 0.5 * 0.002 * 0.002) * scale * scale;
        EXPECT_NEAR(area, expected, 1e-6 * expected);
        finish();
    }
}

}  // namespace
