// Adaptive and local-patch element queries, and the medial object queries.
#include <algorithm>
#include <array>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshSurface.h"
#include "FamilyQueryTestBase.h"
#include "IElement.h"
#include "IFace.h"
#include "IMedialObject.h"
#include "NullMedialObject.h"
#include "INode.h"
#include "qor/qor_fem.h"
#include "MeshFaceAdapter.h"

namespace family_query {
namespace {

using qorhost::ReferenceGeometry;

// A face of the test that holds a list of elements (a local patch face).
struct PatchFace : qorhost::MeshFaceAdapter {
    // One number answers both id queries, so the face is found under the same id whichever of the
    // two a registry takes as its key.
    explicit PatchFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryNumElements() override { return static_cast<int>(elements.size()); }
    // The caller owns the array and must size it from queryNumElements(), since the copy does no
    // bounds check. With an empty list nothing is written and 0 comes back.
    int getElements(IElement** out) override
    {
        std::copy(elements.begin(), elements.end(), out);
        return static_cast<int>(elements.size());
    }
    int m_iId;
    // Borrowed pointers: the tests fill this with elements made by CFemFactory, and the face never
    // deletes them.
    std::vector<IElement*> elements;
};

// A plain mesh face with local patch faces.
struct PatchedSurface : CMeshSurface {
    using CMeshSurface::CMeshSurface;
    int queryNumChildFaces() override { return static_cast<int>(patches.size()); }
    // Count and copy both read patches, so the number from queryNumChildFaces() is the room this
    // call needs in out.
    int getChildFaces(IMeshFace** out) override
    {
        std::copy(patches.begin(), patches.end(), out);
        return static_cast<int>(patches.size());
    }
    // Borrowed pointers to the fixture's patch faces. Their order here is the order in which the
    // patch queries are expected to report elements.
    std::vector<IMeshFace*> patches;
};

// Fixture for the patch queries on one face of the unit square. A test that needs elements calls
// patchedFace() and makeNodes(), builds elements with tria() and quad(), and hangs them on the
// PatchFace members.
class LocalPatchQuery : public FamilyQueryTest {
protected:
    void SetUp() override
    {
        FamilyQueryTest::SetUp();
        use(ReferenceGeometry::unitSquare());
        // Read after use(), because the id has to come from the unit square model and not from
        // whatever the base fixture starts with.
        faceId = model.faces()[0].id;
    }

    // The unit square's face as a patched plain mesh face, filed in both
    // registries (the mesh database deletes it).
    PatchedSurface* patchedFace()
    {
        IFace* geom = geometry().createSurface(faceId);
        // The returned pointer is for setting patches only; a test must not delete it.
        auto* face = new PatchedSurface(geom->queryId(), &host.meshFace, &host.patch, geom);
        CFeWorkSpace::getInstance()->addMeshFace(face);
        CAppWorkSpace::getInstance()->addMeshFace(face);
        return face;
    }

    // The arguments are indexes into nodes, not node ids, so makeNodes() has to run first. For
    // example tria(0, 2, 3) joins the nodes with ids 11, 13 and 14.
    IElement* tria(int a, int b, int c)
    {
        INode* corners[3] = {nodes[a], nodes[b], nodes[c]};
        return CFemFactory::getInstance()->createTria(corners);
    }
    IElement* quad()
    {
        INode* corners[4] = {nodes[0], nodes[1], nodes[2], nodes[3]};
        return CFemFactory::getInstance()->createQuad(corners);
    }
    // Puts the nodes round the square in ring order, so that quad() can take them as they stand.
    // Index k gets id 11 + k: index 2 lies at (1, 1, 0) and has id 13, which is how the expected
    // connectivity rows are read.
    void makeNodes()
    {
        const double points[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int k = 0; k < 4; ++k)
            nodes[k] = CFemFactory::getInstance()->createNodeWithIdAtPoint(11 + k, points[k]);
    }

    int faceId = 0;
    // Null until makeNodes() fills them; tria() and quad() pass these pointers on without a check.
    INode* nodes[4] = {};
    // Members and not locals of a test, so the addresses stored in patches stay valid after the
    // test body ends.
    PatchFace first{501}, second{502}, empty{503};
};

TEST_F(LocalPatchQuery, WithoutAdaptiveObjectsNothingIsReported)
{
    // Makes sure the face has a mesh face before the loop, so that the zeros for faceId come from
    // a face that exists, while 999 covers an id that was never filed.
    ASSERT_NE(factory().getMeshSurface(faceId, 0, 0), nullptr);
    EXPECT_EQ(query().queryAdaptiveRemeshMethodUsedInternally(), 0);
    int id = kUntouchedInt;
    for (int face : {faceId, 999}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(query().queryAdaptLocalPatchNumElements(face), 0);
        EXPECT_EQ(query().queryAdaptLocalPatchElements(face, &id), 0);
        // A plain face without local patch faces has no new elements.
        EXPECT_EQ(query().queryLocalPatchNumNewElements(face), 0);
        TYX::CaeQor::Element* element = nullptr;
        EXPECT_EQ(query().queryLocalPatchNewElements(face, &element), 0);
        EXPECT_EQ(element, nullptr);
        // One variable can stand in for the three output arrays because nothing may be written;
        // the check after the loop then covers these calls for both ids.
        EXPECT_EQ(query().queryLocalPatchNewElements(face, &id, &id, &id), 0);
    }
    EXPECT_EQ(id, kUntouchedInt);
}

// The empty patch sits between the two filled ones to show that it adds no entry and leaves no
// gap: 1 + 0 + 2 elements give 3.
TEST_F(LocalPatchQuery, LocalPatchFacesGiveTheirElementsInPatchOrder)
{
    PatchedSurface* face = patchedFace();
    makeNodes();
    first.elements = {tria(0, 1, 2)};
    second.elements = {quad(), tria(0, 2, 3)};
    face->patches = {&first, &empty, &second};
    // The expected sequence goes patch by patch, and within a patch in the order of its own list.
    const std::vector<IElement*> all{first.elements[0], second.elements[0], second.elements[1]};

    EXPECT_EQ(query().queryLocalPatchNumNewElements(faceId), 3);

    // One slot more than the three elements, so that a write past the end shows up as a changed
    // last entry.
    std::vector<TYX::CaeQor::Element*> publicElements(4, nullptr);
    ASSERT_EQ(query().queryLocalPatchNewElements(faceId, publicElements.data()), 3);
    // The query hands out the public interface of the same objects. The cast gives the matching
    // pointer for the comparison, as the two interfaces may lie at different addresses within one
    // object.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(publicElements[k], dynamic_cast<TYX::CaeQor::Element*>(all[k]));
    EXPECT_EQ(publicElements[3], nullptr);

    // Room for four elements where three are expected: the connectivity array takes eight ints per
    // element, hence 4 * 8 = 32.
    std::vector<int> ids(4, kUntouchedInt), counts(4, kUntouchedInt), rows(32, kUntouchedInt);
    ASSERT_EQ(query().queryLocalPatchNewElements(faceId, ids.data(), counts.data(), rows.data()), 3);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(ids[k], all[k]->queryId());
    EXPECT_EQ(counts, (std::vector<int>{3, 4, 3, kUntouchedInt}));
    // A row is eight ints wide whatever the element, so element k starts at 8 * k. The node ids
    // come first in corner order, three for a triangle and four for the quadrilateral, and the
    // tail is not filled.
    const std::vector<int> expectedRows{11, 12, 13, -77, -77, -77, -77, -77,  //
                                        11, 12, 13, 14,  -77, -77, -77, -77,  //
                                        11, 13, 14, -77, -77, -77, -77, -77};
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 24), expectedRows);
    EXPECT_EQ(std::count(rows.begin() + 24, rows.end(), kUntouchedInt), 8);
}

// A medial object that hands out fixed records.
struct FixedMedialObject : NullMedialObject {
    int queryNumMedialEdges() override { return static_cast<int>(edges.size()); }
    // The records are copied into the caller's list, replacing what it held, so changes made there
    // do not reach the fixture.
    int getMedialEdges(MedialEdgeList& out) override
    {
        out.assign(edges.begin(), edges.end());
        return static_cast<int>(out.size());
    }
    int queryNumMedialVertices() override { return static_cast<int>(vertices.size()); }
    int getMedialVertices(MedialVertexList& out) override
    {
        out.assign(vertices.begin(), vertices.end());
        return static_cast<int>(out.size());
    }
    // A record's position is the index the by-index queries take; its m_nId is a separate number.
    std::vector<MedialEdgeRecord> edges;
    std::vector<MedialVertexRecord> vertices;
};

// A face filed in the topology registry (which only points at it) that
// holds a medial object (or none).
struct MedialFace : PatchFace {
    using PatchFace::PatchFace;
    IMedialObject* queryMedialObject() override { return medial; }
    // Not owned. It stays null unless a test sets it, which is how the face without a medial
    // object is made.
    IMedialObject* medial = nullptr;
};

// Fixture with three cases for the medial queries: face 301 holds a medial object with two edges
// and three vertices, face 302 holds none, and 999 is an id with no face.
class MedialQuery : public FamilyQueryTest {
protected:
    void SetUp() override
    {
        FamilyQueryTest::SetUp();
        CAppWorkSpace::getInstance()->addMeshFace(&face);
        CAppWorkSpace::getInstance()->addMeshFace(&bare);
        face.medial = &medial;

        // Edge 0: id 21, two points with (u,v), xyz and values, length 2.5,
        // junction-corner.  Edge 1: id 22, three values only (its point count
        // comes from them), no point arrays.
        MedialEdgeRecord edge;
        edge.m_zPointValues = {0.5, 0.25};
        // Both point arrays get their room before the setters write by index, and the size matches
        // the two values above.
        edge.allocateUV(2);
        edge.allocateXYZ(2);
        edge.setUV(0, 0.1, 0.2);
        edge.setUV(1, 0.3, 0.4);
        const double p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6};
        edge.setXYZ(0, p0);
        edge.setXYZ(1, p1);
        edge.m_dLength = 2.5;
        edge.m_nId = 21;
        edge.m_nType = 1;
        medial.edges.push_back(edge);
        MedialEdgeRecord values;
        values.m_zPointValues = {1.0, 2.0, 3.0};
        values.m_dLength = 4.0;
        values.m_nId = 22;
        medial.edges.push_back(values);

        // A junction, a corner with its marker (reported as 3) and a corner
        // without it.
        MedialVertexRecord junction;
        junction.m_nId = 5;
        junction.m_nType = 0;
        // Parallel lists: entry k of both belongs to the same edge, so edge 21 goes with 1 and
        // edge 22 with 0.
        junction.m_zEdgeIds = {21, 22};
        junction.m_zEdgeEndsHere = {1, 0};
        junction.m_dWidth = 0.75;
        MedialVertexRecord marked;
        marked.m_nId = 6;
        marked.m_nType = 1;
        marked.m_bIsObtuseCorner = 1;
        marked.m_zEdgeIds = {21};
        marked.m_zEdgeEndsHere = {0};
        // Copied from the marked corner so that only the id and the marker differ; a different
        // reported type can then come from the marker alone.
        MedialVertexRecord corner = marked;
        corner.m_nId = 7;
        corner.m_bIsObtuseCorner = 0;
        medial.vertices = {junction, marked, corner};
    }
    // Declared before the faces, so it is destroyed after them and the pointer in face never
    // outlives it.
    FixedMedialObject medial;
    MedialFace face{301};
    MedialFace bare{302};
};

// This query returns 0 with and without a medial object, so the arrays are what tells the two
// cases apart.
TEST_F(MedialQuery, EdgeDataListsEveryEdge)
{
    std::array<int, 3> ids{kUntouchedInt, kUntouchedInt, kUntouchedInt};
    std::array<int, 3> counts = ids;
    std::array<double, 3> lengths{kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(query().queryMedialEdgeData(301, ids.data(), lengths.data(), counts.data()), 0);
    EXPECT_EQ(ids, (std::array<int, 3>{21, 22, kUntouchedInt}));
    EXPECT_EQ(lengths, (std::array<double, 3>{2.5, 4.0, kUntouched}));
    EXPECT_EQ(counts, (std::array<int, 3>{2, 3, kUntouchedInt}));

    // A face without a medial object, or no face: 0, nothing written.
    for (int faceId : {302, 999}) {
        ids.fill(kUntouchedInt);
        EXPECT_EQ(query().queryMedialEdgeData(faceId, ids.data(), lengths.data(), counts.data()), 0);
        EXPECT_EQ(ids[0], kUntouchedInt);
    }
}

TEST_F(MedialQuery, EdgePointsByIndex)
{
    std::array<double, 7> points{};
    std::array<double, 4> values{};
    points.fill(kUntouched);
    values.fill(kUntouched);
    // Coordinates are packed three to a point: two points fill six slots and the seventh guards
    // the end.
    ASSERT_EQ(query().queryMedialEdgeXYZData(301, 0, points.data(), values.data()), 0);
    EXPECT_EQ(points, (std::array<double, 7>{1, 2, 3, 4, 5, 6, kUntouched}));
    EXPECT_EQ(values, (std::array<double, 4>{0.5, 0.25, kUntouched, kUntouched}));

    // Refilled because the coordinates of the previous call would hide a slot that this one leaves
    // alone. With two numbers to a point, four slots are written and three stay.
    points.fill(kUntouched);
    ASSERT_EQ(query().queryMedialEdgeUVData(301, 0, points.data(), values.data()), 0);
    EXPECT_EQ(points, (std::array<double, 7>{0.1, 0.2, 0.3, 0.4, kUntouched, kUntouched, kUntouched}));

    // An edge without point arrays gives its values only.
    points.fill(kUntouched);
    // Missing point arrays are not an error: the call still returns 0, so the return value does
    // not tell a caller that coordinates were written.
    ASSERT_EQ(query().queryMedialEdgeUVData(301, 1, points.data(), values.data()), 0);
    EXPECT_EQ(points[0], kUntouched);
    EXPECT_EQ(values, (std::array<double, 4>{1.0, 2.0, 3.0, kUntouched}));

    // Index -1, index = number of edges, no medial object, no face: 1.
    values.fill(kUntouched);
    // With two edges the valid indexes are 0 and 1, so -1 and 2 test both sides of the range.
    for (auto [faceId, index] : {std::pair{301, -1}, std::pair{301, 2}, std::pair{302, 0}, std::pair{999, 0}}) {
        EXPECT_EQ(query().queryMedialEdgeUVData(faceId, index, points.data(), values.data()), 1);
        EXPECT_EQ(query().queryMedialEdgeXYZData(faceId, index, points.data(), values.data()), 1);
    }
    EXPECT_EQ(values[0], kUntouched);
}

TEST_F(MedialQuery, VertexDataReportsAMarkedCornerAsType3)
{
    std::array<int, 4> ids{}, edgeCounts{}, types{};
    std::array<double, 4> widths{};
    ids.fill(kUntouchedInt);
    edgeCounts.fill(kUntouchedInt);
    types.fill(kUntouchedInt);
    widths.fill(kUntouched);
    ASSERT_EQ(query().queryMedialVertexData(301, ids.data(), edgeCounts.data(), types.data(), widths.data()), 0);
    EXPECT_EQ(ids, (std::array<int, 4>{5, 6, 7, kUntouchedInt}));
    EXPECT_EQ(edgeCounts, (std::array<int, 4>{2, 1, 1, kUntouchedInt}));
    // The junction keeps 0. Both corners are stored as type 1, but the one with the marker set
    // comes out as 3.
    EXPECT_EQ(types, (std::array<int, 4>{0, 3, 1, kUntouchedInt}));
    EXPECT_EQ(widths, (std::array<double, 4>{0.75, 0.0, 0.0, kUntouched}));

    // Unlike the edge data query, this one returns 1 when there is no medial object or no face.
    EXPECT_EQ(query().queryMedialVertexData(302, ids.data(), edgeCounts.data(), types.data(), widths.data()), 1);
    EXPECT_EQ(query().queryMedialVertexData(999, ids.data(), edgeCounts.data(), types.data(), widths.data()), 1);
}

TEST_F(MedialQuery, VertexEdgeIdsByIndex)
{
    std::array<int, 3> edgeIds{}, ends{};
    edgeIds.fill(kUntouchedInt);
    ends.fill(kUntouchedInt);
    // The second argument is a position in the vertex list, not an id: index 0 is the junction
    // with id 5.
    ASSERT_EQ(query().queryMedialVertexEdgeIds(301, 0, edgeIds.data(), ends.data()), 0);
    EXPECT_EQ(edgeIds, (std::array<int, 3>{21, 22, kUntouchedInt}));
    EXPECT_EQ(ends, (std::array<int, 3>{1, 0, kUntouchedInt}));
    // Three vertices make 3 the first index past the end.
    for (auto [faceId, index] : {std::pair{301, -1}, std::pair{301, 3}, std::pair{302, 0}, std::pair{999, 0}})
        EXPECT_EQ(query().queryMedialVertexEdgeIds(faceId, index, edgeIds.data(), ends.data()), 1);
}

}  // namespace
}  // namespace family_query
