// A face's medial object read by the host through the result queries: the
// reference L-plate's own object, and an object with flat corners.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "AMedialObject.h"
#include "CMeshDataQuery.h"
#include "LoadedFaceTestBase.h"
#include "MedialObjectFaces.h"
#include "qorMedialWidths.h"

namespace {

// Both tests take the same route: loadedFace supplies a mesh face, a medial object is put on it,
// and the host queries then find that object by the face's app id, not by a pointer.
class MedialHostQueries : public LoadedFaceTestBase {
protected:
    static CMeshDataQuery& results() { return *CMeshDataQuery::getInstance(); }
};

}  // namespace

TEST_F(MedialHostQueries, TheLPlatesObjectAnswersTheEdgeAndVertexQueries)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::lShapedPlate());
    ASSERT_NE(face, nullptr);
    // The queries below get no pointer to this object, so it has to sit on the face before they
    // run; the next assertion makes sure of that.
    IMedialObject* medial = qorMedialWidths::attachNewMedialObject(face);
    ASSERT_EQ(face->queryMedialObject(), medial);
    ASSERT_EQ(medial->compute2DMedialObject(), 0);
    const int hostId = face->queryAppId();

    MedialEdgeList edges;
    const int n = medial->getMedialEdges(edges);
    ASSERT_GT(n, 0);
    // The queries are given no array lengths, so the caller sizes each array from the count the
    // object reports.
    std::vector<int> ids(static_cast<size_t>(n));
    std::vector<int> counts(static_cast<size_t>(n));
    std::vector<double> lengths(static_cast<size_t>(n));
    ASSERT_EQ(results().queryMedialEdgeData(hostId, ids.data(), lengths.data(), counts.data()), 0);
    for (int i = 0; i < n; ++i) {
        const MedialEdgeRecord& e = edges[static_cast<size_t>(i)];
        EXPECT_EQ(ids[static_cast<size_t>(i)], e.m_nId);
        // Lengths are compared exactly because the host must receive the stored double, not one
        // worked out again.
        EXPECT_EQ(lengths[static_cast<size_t>(i)], e.m_dLength);
        EXPECT_EQ(counts[static_cast<size_t>(i)], e.queryNumPoints());

        const size_t points = static_cast<size_t>(e.queryNumPoints());
        // A point takes two uv numbers, three xyz numbers and one value, so an edge of 5 points
        // needs arrays of 10, 15 and 5.
        std::vector<double> uv(2 * points);
        std::vector<double> xyz(3 * points);
        std::vector<double> values(points);
        // The query takes the edge's 0-based position i in the list, not its m_nId.
        ASSERT_EQ(results().queryMedialEdgeUVData(hostId, i, uv.data(), values.data()), 0);
        EXPECT_EQ(uv, std::vector<double>(e.m_pdUV, e.m_pdUV + 2 * points));
        EXPECT_EQ(values, e.m_zPointValues);
        ASSERT_EQ(results().queryMedialEdgeXYZData(hostId, i, xyz.data(), values.data()), 0);
        EXPECT_EQ(xyz, std::vector<double>(e.m_pdXYZ, e.m_pdXYZ + 3 * points));
        // The plate lies in z = 0 with its (u, v) as (x, y).
        for (size_t p = 0; p < points; ++p)
            EXPECT_NEAR(xyz[3 * p + 2], 0.0, 1e-9);
    }

    MedialVertexList vertices;
    const int m = medial->getMedialVertices(vertices);
    ASSERT_GT(m, 0);
    std::vector<int> vertexIds(static_cast<size_t>(m));
    std::vector<int> edgeCounts(static_cast<size_t>(m));
    std::vector<int> kinds(static_cast<size_t>(m));
    std::vector<double> widths(static_cast<size_t>(m));
    ASSERT_EQ(results().queryMedialVertexData(hostId, vertexIds.data(), edgeCounts.data(), kinds.data(), widths.data()),
              0);
    for (int i = 0; i < m; ++i) {
        const MedialVertexRecord& v = vertices[static_cast<size_t>(i)];
        EXPECT_EQ(vertexIds[static_cast<size_t>(i)], v.m_nId);
        EXPECT_EQ(edgeCounts[static_cast<size_t>(i)], static_cast<int>(v.m_zEdgeIds.size()));
        // Only a type 1 vertex with the obtuse mark changes: it is reported as 3. A plain corner
        // stays 1, and types 0 and 2 pass through even if the mark were set.
        EXPECT_EQ(kinds[static_cast<size_t>(i)], v.m_nType == 1 && v.m_bIsObtuseCorner ? 3 : v.m_nType);
        EXPECT_EQ(widths[static_cast<size_t>(i)], v.m_dWidth);
        std::vector<int> edgeIds(v.m_zEdgeIds.size());
        std::vector<int> ends(v.m_zEdgeIds.size());
        ASSERT_EQ(results().queryMedialVertexEdgeIds(hostId, i, edgeIds.data(), ends.data()), 0);
        EXPECT_EQ(edgeIds, std::vector<int>(v.m_zEdgeIds.begin(), v.m_zEdgeIds.end()));
    }
    // Valid positions run from 0 to n - 1, so n is the first one refused. A refused query has
    // nothing to write, hence the null arrays.
    EXPECT_EQ(results().queryMedialEdgeUVData(hostId, n, nullptr, nullptr), 1);

    // Released with the face's meshing aids: the host finds no object.
    face->deleteMeshingAids();
    // From here medial points to a deleted object and must not be used; only the face may be
    // asked.
    EXPECT_EQ(face->queryMedialObject(), nullptr);
    EXPECT_EQ(results().queryMedialVertexData(hostId, vertexIds.data(), edgeCounts.data(), kinds.data(), widths.data()),
              1);
}

TEST_F(MedialHostQueries, AFlatCornerIsReportedAsKindThree)
{
    AMeshSurface* face = loadedFace(qorhost::ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    // A strip whose ends are flat corners.
    std::unique_ptr<TriMapFacade> map(medialtest::stripFacade(6, true));
    ASSERT_NE(map, nullptr);
    // The object does not own the map it reads, so the map has to outlive it.
    auto* medial = new AMedialObject(map.get(), 1e-5);
    face->setMedialObject(medial);
    ASSERT_EQ(medial->compute2DMedialObject(), 0);
    // The arrays below hold two entries each, so the count must be exactly 2 before the query
    // fills them.
    ASSERT_EQ(medial->queryNumMedialVertices(), 2);
    std::array<int, 2> ids{};
    std::array<int, 2> edgeCounts{};
    std::array<int, 2> kinds{};
    std::array<double, 2> widths{};
    ASSERT_EQ(results().queryMedialVertexData(face->queryAppId(), ids.data(), edgeCounts.data(), kinds.data(),
                                              widths.data()),
              0);
    // Each blunt end is a type 1 vertex with the obtuse mark, so it reads 3, and it closes the
    // strip's single edge, so it has one edge.
    EXPECT_EQ(kinds, (std::array<int, 2>{3, 3}));
    EXPECT_EQ(edgeCounts, (std::array<int, 2>{1, 1}));
    // The face deletes the object here while the map still exists; otherwise it would keep an
    // object whose map goes away with this test.
    face->setMedialObject(nullptr);
}
