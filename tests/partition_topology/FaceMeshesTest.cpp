// Per virtual face: local meshes and node normals, facet tolerances, node
// and interior-node lists, host element lists.
#include "PartitionTopologyFixture.h"

namespace partitiontopology {

TEST_F(PartitionTopology, FlatFacesGiveEveryLocalNodeTheFaceNormal)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    ASSERT_EQ(0, buildTopology(p));
    ASSERT_EQ(6u, p.m_aaiVirtualFaceLocalTris.size());
    std::map<int, std::set<std::array<long, 3>>> normalsAtNode;
    for (size_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const auto& tris = p.m_aaiVirtualFaceTris[f];
        const auto& nodes = p.m_aaiVirtualFaceNodes[f];
        const auto& local = p.m_aaiVirtualFaceLocalTris[f];
        const auto& normals = p.m_aadVirtualFaceNodeNormals[f];
        // Two cells a side: nine nodes, the centre one interior.
        ASSERT_EQ(9u, nodes.size());
        EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end()));
        ASSERT_EQ(1u, p.m_aaiVirtualFaceInteriorNodes[f].size());
        EXPECT_EQ(0u, p.m_mapNodeToFeatureNode.count(p.m_aaiVirtualFaceInteriorNodes[f][0]));
        ASSERT_EQ(3 * tris.size(), local.size());
        ASSERT_EQ(3 * nodes.size(), normals.size());
        const double* n = p.m_adTriNormals + 3 * tris[0];
        for (size_t i = 0; i < tris.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(p.m_aiTriNodes[3 * tris[i] + k], nodes[static_cast<size_t>(local[3 * i + k])]);
        for (size_t j = 0; j < nodes.size(); ++j) {
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(n[c], normals[3 * j + c], 1e-12);
            normalsAtNode[nodes[j]].insert({std::lround(normals[3 * j]), std::lround(normals[3 * j + 1]),
                                            std::lround(normals[3 * j + 2])});
        }
        // The host's view of the face (slots 19 to 21).
        IqorMeshPartition& q = p;
        int id = 0, nTris = 0, nLocal = 0, nElements = 0, nInterior = 0;
        q.queryVirtualFace(1, static_cast<int>(f), id, nTris, nLocal, nElements, nInterior);
        EXPECT_EQ(static_cast<int>(f) + 1, id);
        EXPECT_EQ(8, nTris);
        EXPECT_EQ(9, nLocal);
        EXPECT_EQ(8, nElements);
        EXPECT_EQ(1, nInterior);
    }
    // A box corner gets one normal in each of its three faces.
    size_t corners = 0;
    for (const auto& [node, set] : normalsAtNode)
        if (set.size() == 3)
            ++corners;
    EXPECT_EQ(8u, corners);
    // Flat faces: no crease below the lower bound inside any face.
    EXPECT_EQ(channel1().find("computed Facet Tolerance"), std::string::npos);
}

TEST_F(PartitionTopology, CurvedSideReportsItsFacetHeight)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::closedCylinder(16));
    setFeatureEdges(p, sharpEdges(p));
    ASSERT_EQ(0, buildTopology(p));
    int side = -1;
    for (int f = 0; f < p.m_nVirtualFaces; ++f)
        if (p.m_aaiVirtualFaceLoops[static_cast<size_t>(f)].size() == 2)
            side = f;
    ASSERT_GE(side, 0);
    const std::string log = channel1();
    char line[120];
    std::snprintf(line, sizeof(line), "\t Virtual Face ID %d - computed Facet Tolerance = ", side + 1);
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    // Side nodes 22.5 degrees apart on a unit circle: the segment across a
    // vertical crease joins the nodes on either side of it and passes it at
    // the sagitta of a 45-degree arc, 1 - cos(22.5 deg).
    const double height = std::atof(log.c_str() + at + std::strlen(line));
    EXPECT_NEAR(1.0 - std::cos(22.5 * std::acos(-1.0) / 180.0), height, 1e-6);
    EXPECT_EQ(1u, countOf(log, "computed Facet Tolerance"));
    EXPECT_NE(log.find("\n\t Average fitting (height) tolerance for the mesh = "), std::string::npos);
    // Curved side: its node normals are not all alike, but each is unit.
    const auto& normals = p.m_aadVirtualFaceNodeNormals[static_cast<size_t>(side)];
    for (size_t j = 0; j < normals.size(); j += 3)
        EXPECT_NEAR(1.0, std::sqrt(normals[j] * normals[j] + normals[j + 1] * normals[j + 1] + normals[j + 2] * normals[j + 2]),
                    1e-12);
}

TEST_F(PartitionTopology, ElementListsAreLabelsOrTriangles)
{
    struct Case {
        std::string name;
        bool labels;
        int elementOffset;
    };
    const std::vector<Case> cases = {{"host labels", true, 500}, {"no labels", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferencePartitionSurface box = ReferencePartitionSurface::box();
        box.shiftIds(0, c.elementOffset);
        // Two triangles of one host element: the label appears once.
        box.elementIds[1] = box.elementIds[0];
        AMeshPartitioner& p = load(box, c.labels);
        setFeatureEdges(p, sharpEdges(p));
        ASSERT_EQ(0, buildTopology(p));
        for (size_t f = 0; f < 6; ++f) {
            const auto& tris = p.m_aaiVirtualFaceTris[f];
            const auto& elements = p.m_aaiVirtualFaceElements[f];
            if (!c.labels) {
                EXPECT_EQ(tris, elements);
                continue;
            }
            std::set<int> expected;
            for (const int t : tris)
                expected.insert(box.elementIds[static_cast<size_t>(t)]);
            EXPECT_EQ(std::vector<int>(expected.begin(), expected.end()), elements);
        }
        IqorMeshPartition& q = p;
        const int face = p.m_aiTriVirtualFace[0];
        const std::vector<int> list = q.queryVirtualFaceElementList(face + 1);
        if (c.labels) {
            EXPECT_EQ(7u, list.size());
            EXPECT_EQ(c.elementOffset + 1, list.front());
        } else {
            // Triangle 0 is a zero entry, which the list drops.
            EXPECT_EQ(7u, list.size());
        }
        AMeshPartitioner::deleteInstance();
    }
}

}  // namespace partitiontopology

namespace partitiontopology {

namespace {

// The element records (type 91 triangles, 21 beams) of a universal file in
// the report folder; -1 when the file is missing.
int unvRecords(const std::filesystem::path& dir, const std::string& name, int type)
{
    const std::filesystem::path file = dir / ("qor_3D_" + name + ".unv");
    if (!std::filesystem::exists(file))
        return -1;
    const std::string text = qortest::readWholeFile(file.string());
    char key[32];
    std::snprintf(key, sizeof(key), "%10i", type);
    int n = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
        // An element record's first line: label, then the type.
        const size_t start = at + 1;
        if (start + 60 < text.size() && text.compare(start + 10, 10, key) == 0 && text.find('\n', start) == start + 60)
            ++n;
    }
    return n;
}

}  // namespace

TEST_F(PartitionTopology, DebugFilesHoldTheFacesEdgesAndPaint)
{
    AMeshPartitioner& p = load(ReferencePartitionSurface::box());
    setFeatureEdges(p, sharpEdges(p));
    p.m_aiTriVirtualFace.assign(static_cast<size_t>(p.m_nTris), -1);
    int colours = 0;
    p.stackPaintAllElements(colours);
    ASSERT_EQ(0, buildTopology(p));
    p.writeColoredVirtualFacesDebugFile();
    p.writeVirtualFacesDebugFile();
    p.writeVirtualEdgesDebugFile();
    p.writeEdgeListsDebugFile("partitionNonManifoldEdges", {0, 1, 2}, {3});
    p.writeConvexFeatureEdgesDebugFile();
    EXPECT_EQ(p.m_nTris, unvRecords(m_zDir, "partitionColoredVirtualFaces", 91));
    EXPECT_EQ(p.m_nTris, unvRecords(m_zDir, "partitionVirtualFaces", 91));
    EXPECT_EQ(24, unvRecords(m_zDir, "partitionVirtualEdges", 21));
    EXPECT_EQ(4, unvRecords(m_zDir, "partitionNonManifoldEdges", 21));
    // The box's edges are all convex.
    EXPECT_EQ(24, unvRecords(m_zDir, "convexFeatureEdges", 21));
}

}  // namespace partitiontopology
