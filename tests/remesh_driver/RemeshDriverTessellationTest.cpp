// Hand-over of host faces' facets: vertices, edge polylines (split at soft
// points of kind 10) and facets tagged by their place in the topology-id
// list, each point sent once, with curve, surface and bounding-volume
// controls.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "RemeshDriverFixture.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

namespace {

using TessellationTest = RemeshDriverTestOf<MeshGeometryTestBase>;
using qorhost::PxbMeshData;
using qorhost::ReferenceGeometry;

// boxFaces has to be called first in a test: it puts the box into the model, which facetPoints
// then reads, and returns the faces that edgeOfLength searches.
class BoxTessellationTest : public TessellationTest {
protected:
    // The 2 x 3 x 4 box: 8 vertices, 12 edges of 2, 3 or 4 segments, six
    // faceted faces.
    std::vector<IMeshFace*> boxFaces()
    {
        use(ReferenceGeometry::boxVolume());
        std::vector<IMeshFace*> faces;
        for (const auto& f : model.faces())
            faces.push_back(factory().getMeshSurface(f.id, 0, 0));
        return faces;
    }

    // The distinct facet points of the model's faces.
    std::set<int> facetPoints() const
    {
        // A set drops the points that neighbouring faces share, leaving the number of vertices the
        // toolkit should receive.
        std::set<int> out;
        for (const auto& f : model.faces())
            out.insert(f.nodes.begin(), f.nodes.end());
        return out;
    }

    // An edge of n segments has n + 1 points. The answer is null if no edge fits, so callers check
    // it.
    IMeshEdge* edgeOfLength(const std::vector<IMeshFace*>& faces, int segments)
    {
        for (IMeshEdge* e : collectEdgesOfFaces(faces))
            if (e->queryNumTessPoints() == segments + 1)
                return e;
        return nullptr;
    }
};

TEST_F(BoxTessellationTest, EveryPointIsSentOnceWithItsTopologyTag)
{
    std::vector<IMeshFace*> faces = boxFaces();
    ASSERT_EQ(faces.size(), 6u);
    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher(faces), 0);

    const PxbMeshData* input = toolkit.lastInput();
    ASSERT_NE(input, nullptr);
    const std::set<int> points = facetPoints();
    // Points on shared edges and vertices go once.
    EXPECT_EQ(static_cast<size_t>(toolkit.calls("createVertex")), points.size());
    EXPECT_EQ(input->vertices.size(), points.size());
    for (int p : points)
        EXPECT_EQ(input->vertices.count(static_cast<unsigned>(p)), 1u) << p;

    // Topology list: 8 vertices, 12 edges (one piece each), 6 faces.
    const std::vector<int>& topology = driver->topologyIds();
    ASSERT_EQ(topology.size(), 26u);
    // Only points at the box's corners have a nonzero tag; points inside edges and faces are sent
    // with tag 0.
    std::map<unsigned, unsigned> vertexTags;  // point -> tag
    for (const auto& [id, v] : input->vertices)
        if (v.tag != 0)
            vertexTags[id] = v.tag;
    EXPECT_EQ(vertexTags.size(), 8u);
    for (const auto& [point, tag] : vertexTags) {
        ASSERT_GE(tag, 1u);
        ASSERT_LE(tag, 8u);
    }
    // Feature edges: one per segment, ids from 1, tagged with their edge.
    EXPECT_EQ(input->edges.size(), 36u);
    EXPECT_EQ(input->edges.begin()->first, 1u);
    EXPECT_EQ(input->edges.rbegin()->first, 36u);
    std::set<unsigned> edgeTags;
    for (const auto& [id, e] : input->edges)
        edgeTags.insert(e.tag);
    EXPECT_EQ(edgeTags.size(), 12u);
    // A tag is the place in the topology list counted from 1, so the 8 vertices take 1 to 8, the
    // 12 edges 9 to 20 and the 6 faces 21 to 26.
    EXPECT_EQ(*edgeTags.begin(), 9u);
    EXPECT_EQ(*edgeTags.rbegin(), 20u);

    // Faces: every facet, ids from 1, tagged with their face's place.
    size_t facets = 0;
    for (const auto& f : model.faces())
        facets += f.facets.size();
    ASSERT_EQ(input->faces.size(), facets);
    EXPECT_EQ(input->faces.begin()->first, 1u);
    std::set<unsigned> faceTags;
    for (const auto& [id, f] : input->faces)
        faceTags.insert(f.tag);
    EXPECT_EQ(faceTags, (std::set<unsigned>{21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(driver->faceTags(), faceTags);
    for (unsigned tag : faceTags) {
        // Tags count from 1 and the list from 0, so tag 21 is looked up at index 20.
        const int id = topology[tag - 1];
        ASSERT_EQ(driver->facesByTopologyId().count(id), 1u);
        EXPECT_EQ(driver->facesByTopologyId().at(id)->queryId(), id);
    }
    EXPECT_EQ(driver->highestTag(), 26u);
    // Both bases stay 0 because tags are places in the list here, not a base plus a part id.
    EXPECT_EQ(driver->edgeTagBase(), 0u);
    EXPECT_EQ(driver->faceTagBase(), 0u);
    EXPECT_EQ(input->commits, 1);
    // No sizes, no volumes: no control.
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 0);
}

TEST_F(BoxTessellationTest, AKind10SoftPointSplitsTheEdgeIntoTwoTaggedPieces)
{
    std::vector<IMeshFace*> faces = boxFaces();
    // Four segments mean five points, so there is a middle one to split at, with two segments on
    // either side.
    IMeshEdge* edge = edgeOfLength(faces, 4);
    ASSERT_NE(edge, nullptr);
    std::vector<int> ids(5);
    std::vector<double> xyz(15);
    edge->getTessPoints(ids.data(), xyz.data());
    // The coordinates from xyz[6] on are those of the third point, so the soft point falls on an
    // existing point of the polyline, ids[2].
    ISoftPoint* soft = edge->createSoftPointOnEdge(900, 10, 0.5, &xyz[6], nullptr, 0.0);
    ASSERT_NE(soft, nullptr);
    soft->setKind(10);
    const int edgeId = edge->queryId();
    // The hook ignores the id it gets, so all edges report the size 0.75.
    host.meshEdge.on_queryElementSize = [edgeId](int) { return 0.75; };

    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher(faces), 0);
    const PxbMeshData* input = toolkit.lastInput();
    const std::vector<int>& topology = driver->topologyIds();
    // The split point carries a tag of its own, entry -1.
    const unsigned splitTag = input->vertices.at(static_cast<unsigned>(ids[2])).tag;
    ASSERT_GE(splitTag, 1u);
    // The split point is no vertex of the host's model, so its entry holds -1 instead of a
    // topology id.
    EXPECT_EQ(topology.at(splitTag - 1), -1);
    EXPECT_EQ(input->vertices.at(static_cast<unsigned>(ids[1])).tag, 0u);
    // The segments before and after it carry two tags of the edge.
    std::vector<unsigned> pieceTags;
    for (const auto& [id, e] : input->edges) {
        // A segment belongs to the split edge if its ends are neighbours in the polyline, in the
        // same direction. The tags are collected in order of segment id, so the first two come
        // from the first piece.
        for (int k = 0; k < 4; ++k)
            if (e.v[0] == static_cast<unsigned>(ids[k]) && e.v[1] == static_cast<unsigned>(ids[k + 1]))
                pieceTags.push_back(e.tag);
    }
    ASSERT_EQ(pieceTags.size(), 4u);
    EXPECT_EQ(pieceTags[0], pieceTags[1]);
    EXPECT_EQ(pieceTags[2], pieceTags[3]);
    EXPECT_NE(pieceTags[1], pieceTags[2]);
    EXPECT_EQ(topology.at(pieceTags[0] - 1), edgeId);
    EXPECT_EQ(topology.at(pieceTags[2] - 1), edgeId);
    // The 26 entries of the whole box, one more for the split point and one more for the second
    // piece of the edge.
    EXPECT_EQ(topology.size(), 28u);
    // Every edge has a curve size: one control each, the split edge's with
    // both its tags.
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 12);
    bool found = false;
    for (int k = 0; k < 12; ++k) {
        const std::string e = "g17/g36/o9[" + std::to_string(k) + "]";
        EXPECT_EQ(toolkit.setting(e + ":type"), "8");
        EXPECT_EQ(toolkit.settingDouble(e + "/o39"), 0.75);
        // The place of the edge's control in the list is not assumed; it is found by its name,
        // which ends in a blank.
        if (toolkit.setting(e + ":name") != "Curve Control of edge " + std::to_string(edgeId) + " ")
            continue;
        found = true;
        EXPECT_EQ(toolkit.listLength(e + "/o21"), 2);
        EXPECT_EQ(static_cast<unsigned>(toolkit.settingInt(e + "/o21[0]")), pieceTags[0]);
        EXPECT_EQ(static_cast<unsigned>(toolkit.settingInt(e + "/o21[1]")), pieceTags[2]);
    }
    // Without this check the test would pass even if no control had the edge's name.
    EXPECT_TRUE(found);
}

TEST_F(BoxTessellationTest, CurveSizesAtOrBelowTheSinglePrecisionEpsilonWriteNoControl)
{
    std::vector<IMeshFace*> faces = boxFaces();
    // The second value is exactly the single-precision epsilon, so the limit itself is excluded: a
    // size has to be greater to give a control.
    for (double size : {1e-8, 1.1920928955078125e-07, 0.0, -1.0}) {
        host.meshEdge.on_queryElementSize = [size](int) { return size; };
        auto driver = loadedDriver();
        ASSERT_EQ(driver->sendTessellationToRemesher(faces), 0);
        EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 0) << size;
    }
}

TEST_F(BoxTessellationTest, SurfaceControlsBoundingVolumesAndSkippedFaces)
{
    std::vector<IMeshFace*> faces = boxFaces();
    // The hooks receive the application id of a face, while the topology list below holds the ids
    // from queryId.
    const int sized = faces[2]->queryAppId();
    // Answering false means no override, so exactly one face gets a surface control.
    host.meshFace.on_queryOverrideSize = [sized](int id, double* size) {
        if (id != sized)
            return false;
        *size = 0.4;
        return true;
    };
    // Faces 0 and 1 share one sphere; face 3 has a box.
    const int a = faces[0]->queryAppId(), b = faces[1]->queryAppId(), c = faces[3]->queryAppId();
    // The number announced here has to match the records that the next hook fills in.
    host.meshFace.on_queryNumBoundingVolumes = [a, b, c](int id) { return id == a || id == b || id == c ? 1 : 0; };
    host.meshFace.on_getBoundingVolumes = [a, b, c](int id, TYX::CaeQor::qorBoundingVolumeData* records) {
        if (id == a || id == b) {
            // Each of the two faces gets a sphere object of its own with equal contents, so
            // merging them has to go by value and not by pointer.
            auto* sphere = new TYX::CaeQor::qorBvSphere();
            sphere->m_adCentre[0] = 1;
            sphere->m_adCentre[1] = 1.5;
            sphere->m_adCentre[2] = 2;
            sphere->m_dRadius = 0.5;
            records[0] = TYX::CaeQor::qorBoundingVolumeData(sphere, 0.2, false, 1);
            return 1;
        }
        if (id == c) {
            auto* box = new TYX::CaeQor::qorBvBox();
            // The ends are points, not directions. Subtracting the corner (1, 1, 1) gives the axes
            // (1, 0, 0), (0, 2, 0) and (0, 0, 3).
            const double corner[3] = {1, 1, 1}, ends[3][3] = {{2, 1, 1}, {1, 3, 1}, {1, 1, 4}};
            for (int k = 0; k < 3; ++k) {
                box->m_adCorner[k] = corner[k];
                for (int j = 0; j < 3; ++j)
                    box->m_adEdgeEnds[j][k] = ends[j][k];
            }
            records[0] = TYX::CaeQor::qorBoundingVolumeData(box, 0.1, false, 2);
            return 1;
        }
        return 0;
    };
    // A null entry is passed over.
    faces.insert(faces.begin() + 1, nullptr);
    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher(faces), 0);

    // Surface control: named by the face's position in the array.
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:name"), "Surface Control 3 ");
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:type"), "33");
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]/o7"), "key_33");
    EXPECT_EQ(toolkit.settingDouble("g17/g36/o9[0]/o39"), 0.4);
    // The control names its face by tag, and the topology list leads from the tag back to the
    // host's face id.
    const unsigned tag = static_cast<unsigned>(toolkit.settingInt("g17/g36/o9[0]/o21[0]"));
    EXPECT_EQ(driver->topologyIds().at(tag - 1), faces[3]->queryId());

    // Two distinct volumes: the box orders before the sphere (smaller size).
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 3);
    const std::string boxEntry = "g17/g36/o9[1]", sphereEntry = "g17/g36/o9[2]";
    EXPECT_EQ(toolkit.setting(boxEntry + ":type"), "40");
    EXPECT_EQ(toolkit.setting(boxEntry + ":name"), "BoundingVolumeControl_on_topology_bvmc0");
    EXPECT_EQ(toolkit.setting(boxEntry + "/o7"), "key_40");
    EXPECT_EQ(toolkit.setting(boxEntry + "/o22[0]"), "topology_bvmc0");
    EXPECT_EQ(toolkit.settingDouble(boxEntry + "/o39"), 0.1);
    EXPECT_EQ(toolkit.setting(sphereEntry + ":name"), "BoundingVolumeControl_on_topology_bvmc1");
    EXPECT_EQ(toolkit.settingDouble(sphereEntry + "/o39"), 0.2);
    const std::string box = "g24/o25/topology_bvmc0", sphere = "g24/o25/topology_bvmc1";
    EXPECT_EQ(toolkit.setting(box + "/o32"), "oriented_box");
    EXPECT_EQ(toolkit.setting(box + "/origin"), "(1, 1, 1)");
    EXPECT_EQ(toolkit.listLength(box + "/axes"), 3);
    // The axes are written in reverse order, the one from the last edge end first.
    EXPECT_EQ(toolkit.setting(box + "/axes[0]"), "(0, 0, 3)");
    EXPECT_EQ(toolkit.setting(box + "/axes[1]"), "(0, 2, 0)");
    EXPECT_EQ(toolkit.setting(box + "/axes[2]"), "(1, 0, 0)");
    EXPECT_EQ(toolkit.setting(sphere + "/o32"), "sphere");
    EXPECT_EQ(toolkit.setting(sphere + "/origin"), "(1, 1.5, 2)");
    EXPECT_EQ(toolkit.settingDouble(sphere + "/radius"), 0.5);
}

TEST_F(TessellationTest, OneVolumeOfTwoFacesGivesOneTopologyAndOneControl)
{
    auto driver = loadedDriver();
    // Builds a new object on each call, so the two records inserted below differ in their pointers
    // but not in their values.
    auto sphere = []() {
        auto* s = new TYX::CaeQor::qorBvSphere();
        s->m_adCentre[0] = s->m_adCentre[1] = s->m_adCentre[2] = 0.0;
        s->m_dRadius = 1.0;
        return TYX::CaeQor::qorBoundingVolumeData(s, 0.3, false, 1);
    };
    auto cylinder = new TYX::CaeQor::qorBvCylinder();
    for (int k = 0; k < 3; ++k) {
        cylinder->m_adStart[k] = 0.0;
        // The axis runs from the origin to (0, 0, 5); only the third coordinate of the end is not
        // zero.
        cylinder->m_adEnd[k] = k == 2 ? 5.0 : 0.0;
    }
    cylinder->m_dRadius = 2.0;
    std::set<TYX::CaeQor::qorBoundingVolumeData> volumes;
    volumes.insert(sphere());
    volumes.insert(sphere());
    ASSERT_EQ(volumes.size(), 1u);
    driver->setBoundingVolumeControls(volumes);
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 1);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:name"), "BoundingVolumeControl_on_topology_bvmc0");
    EXPECT_EQ(toolkit.setting("g24/o25/topology_bvmc0/o32"), "sphere");

    // The cylinder's size 0.5 is larger than the sphere's 0.3, so it is ordered after the sphere
    // and gets number 1.
    volumes.insert(TYX::CaeQor::qorBoundingVolumeData(cylinder, 0.5, false, 2));
    driver->setBoundingVolumeControls(volumes);
    // The counter starts again at 0 for each call; the cylinder is second.
    const std::string c = "g24/o25/topology_bvmc1";
    EXPECT_EQ(toolkit.setting(c + "/o32"), "cylinder");
    EXPECT_EQ(toolkit.settingDouble(c + "/radius"), 2.0);
    EXPECT_EQ(toolkit.setting(c + "/axis[0]"), "(0, 0, 0)");
    EXPECT_EQ(toolkit.setting(c + "/axis[1]"), "(0, 0, 5)");
    // Controls are appended on each call: one from the first and two from the second, although the
    // topology names start again at bvmc0.
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 3);
}

TEST_F(BoxTessellationTest, AbortAndFailuresInsideTheHandOver)
{
    std::vector<IMeshFace*> faces = boxFaces();
    auto driver = loadedDriver();
    // Set after the load, which would otherwise be the call that answers 27.
    host.debug.abortRequested = true;
    EXPECT_EQ(driver->sendTessellationToRemesher(faces), 27);
    EXPECT_EQ(toolkit.calls("createVertex"), 0);
    host.debug.abortRequested = false;

    // A library error inside passes on; anything else answers 289.
    toolkit.onEntry = [](const std::string& entry) {
        if (entry == "createFeatureEdge")
            throw TYX::CaeQor::Error(3);
    };
    try {
        driver->sendTessellationToRemesher(faces);
        ADD_FAILURE() << "no error";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 3);
    }
    // Replacing the hook lets the edges pass, so the same driver now gets as far as the facets.
    toolkit.onEntry = [](const std::string& entry) {
        if (entry == "createFace")
            throw std::runtime_error("toolkit failure");
    };
    EXPECT_EQ(driver->sendTessellationToRemesher(faces), 289);
    toolkit.onEntry = nullptr;
    // One line for three failed hand-overs: neither the abort nor the library error that is passed
    // on writes it.
    EXPECT_EQ(occurrences(channel1(), "ERROR Unknown exception caught in qorVorbRemesherDriver, while setting input "
                                      "mesh from tesselation.\n"),
              1u);
}

TEST_F(BoxTessellationTest, RefusedPointsFacetsAndSegmentsAreWrittenAndSkipped)
{
    std::vector<IMeshFace*> faces = boxFaces();
    // Segment and facet ids count from 1 in this hand-over, so these are the first segment and the
    // second facet.
    toolkit.refusedEdges = {1};
    toolkit.refusedFaces = {2};
    // Taken from the model's vertices, because the line expected below is the one for a vertex
    // point.
    const int vertexPoint = model.vertices().front().node;
    toolkit.refusedVertices = {static_cast<unsigned>(vertexPoint)};
    auto driver = loadedDriver();
    // The refusals do not change the answer, which stays 0.
    ASSERT_EQ(driver->sendTessellationToRemesher(faces), 0);
    const std::string text = channel1();
    EXPECT_EQ(occurrences(text, "createFeatureEdge returned false on edge 1\n"), 1u);
    EXPECT_EQ(occurrences(text, "createFace returned false on face 2\n"), 1u);
    EXPECT_EQ(occurrences(text, "createVertex returned false on vertex point " + std::to_string(vertexPoint) + "\n"),
              1u);
}

TEST_F(BoxTessellationTest, AllNormalsSwitchedByTheToolkitAreRecorded)
{
    std::vector<IMeshFace*> faces = boxFaces();
    // Set before the hand-over, as the normals are oriented while the tessellation is sent.
    toolkit.reverseAll = true;
    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher(faces), 0);
    EXPECT_TRUE(driver->areNormalsSwitched());
    // The check ran once, inside the hand-over, so there is one line.
    EXPECT_EQ(occurrences(channel1(), "All element normals were switched for the remesher\n"), 1u);
}

}  // namespace
