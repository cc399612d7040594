// Facet-line records of a face, the id-keyed edge registries, the debug
// file naming and the boundary-edge dump, over the reference host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorFaceEdgeMaps.h"
#include "qorFacetLines.h"
#include "qorReportChannels.h"

using qorhost::ReferenceGeometry;

namespace {

// An inner node's spacing is the mean of the segments on its two sides; an end node has only one
// segment, so it takes over the spacing of the node next to it.
TEST(FacetLine, SpacingIsTheMeanOfTheTwoSegmentsAndTheNeighboursAtTheEnds)
{
    struct Case {
        const char* name;
        std::vector<double> points;
        std::vector<double> spacings;
    };
    // In the first case the segments measure 1, 2 and 3, so the inner nodes get (1+2)/2 = 1.5 and
    // (2+3)/2 = 2.5, and each end copies its neighbour. Two nodes have no inner node to copy from,
    // and both get the segment length 2. A lone node has no segment and gets 0.
    const Case cases[] = {
        {"four nodes", {0, 0, 0, 1, 0, 0, 3, 0, 0, 6, 0, 0}, {1.5, 1.5, 2.5, 2.5}},
        {"two nodes", {0, 0, 0, 0, 2, 0}, {2.0, 2.0}},
        {"one node", {4, 4, 4}, {0.0}},
        {"no node", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.points.size() / 3);
        std::vector<int> ids(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            ids[static_cast<size_t>(k)] = 100 + k;
        const CFacetLine line = buildFacetLine(9, n, ids.data(), c.points.data());
        EXPECT_EQ(line.id, 9);
        EXPECT_EQ(line.nodeIds, ids);
        EXPECT_EQ(line.points, c.points);
        EXPECT_EQ(line.spacings, c.spacings);
    }
    // Both arrays are null here, so the negative count has to be refused before either of them is
    // read.
    EXPECT_THROW(buildFacetLine(1, -1, nullptr, nullptr), std::length_error);
}

// A test first installs a geometry through use(), then serves facet lines or meshes the edges, and
// only then calls the code under test. Host callbacks set by serveLine capture the fixture, so
// they are valid only as long as it lives.
class EdgeRecordsTest : public ReportCaptureTestBase {
protected:
    IMeshFace* squareFace()
    {
        // The geometry must be installed before the next line, which takes the face id from the
        // installed model.
        use(ReferenceGeometry::unitSquare());
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }

    // The host gives the face one line of the node ids.
    void serveLine(int lineId, std::vector<int> nodeIds)
    {
        // The callbacks below run after this function has returned, so the line is kept in
        // members. They read the members at call time, which means a later serveLine replaces what
        // the host answers.
        m_zLineNodes = std::move(nodeIds);
        m_iLineId = lineId;
        host.meshFace.on_queryNumFaceLines = [](int) { return 1; };
        host.meshFace.on_getFaceLineSizes = [this](int, int* ids, int* counts) {
            ids[0] = m_iLineId;
            // This count must agree with what on_getFaceLine writes: one id and three coordinates
            // for each node.
            counts[0] = static_cast<int>(m_zLineNodes.size());
            return 1;
        };
        // The requested line id is ignored and the same nodes are served for any line. An unknown
        // line can therefore be recognised only from the ids given by on_getFaceLineSizes.
        host.meshFace.on_getFaceLine = [this](int, int, int* nodes, double* xyz) {
            for (size_t k = 0; k < m_zLineNodes.size(); ++k) {
                nodes[k] = m_zLineNodes[k];
                xyz[3 * k] = static_cast<double>(k);
                xyz[3 * k + 1] = xyz[3 * k + 2] = 0.0;
            }
            return 0;
        };
    }

    std::vector<int> m_zLineNodes;
    int m_iLineId = 0;
};

// The way back leaves out both end nodes, so n nodes give 2n - 2 labels: four nodes give six, and
// neither the first nor the last is repeated.
TEST_F(EdgeRecordsTest, AFacetLineLoopRunsAlongTheLineAndBack)
{
    IMeshFace* face = squareFace();
    std::vector<int> labels;
    // The nodes must exist before the loop is made, since it records their labels. The labels are
    // read back from the nodes, so the test does not depend on a label being equal to the id.
    for (int id : {501, 502, 503, 504}) {
        const double p[3] = {static_cast<double>(id), 0.0, 0.0};
        INode* node = CFemFactory::getInstance()->createNodeWithIdAtPoint(id, p);
        ASSERT_NE(node, nullptr);
        labels.push_back(node->queryLabel());
    }
    serveLine(7, {501, 502, 503, 504});

    const CFacetLineLoop* loop = createFacetLineLoop(face, 7);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->nodeLabels,
              (std::vector<int>{labels[0], labels[1], labels[2], labels[3], labels[2], labels[1]}));
    EXPECT_EQ(loop->facetLineIds, std::vector<int>{7});
    EXPECT_EQ(face->findFaceLineRecord(loop->id), loop);

    // Each loop gets a new id.
    const CFacetLineLoop* second = createFacetLineLoop(face, 7);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->id, loop->id);
    EXPECT_EQ(face->queryNumFaceLineRecords(), 2);

    // An unknown line makes no loop.
    EXPECT_EQ(createFacetLineLoop(face, 8), nullptr);
    EXPECT_EQ(face->queryNumFaceLineRecords(), 2);

    // Node lookup through the face: null for an id without node.
    std::vector<INode*> nodes;
    // The answer keeps one slot per requested id, in the order of the request, so a missing node
    // leaves a null in its place and does not shorten the list.
    face->lookupNodes(nodes, {502, 999});
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->queryLabel(), labels[1]);
    EXPECT_EQ(nodes[1], nullptr);
}

// A single node is the exception to the there-and-back count: 2n - 2 would be 0, yet the loop
// holds that one label. A null face and a face for which no line is served both give null.
TEST_F(EdgeRecordsTest, ShortLinesMakeShortLoopsAndAFaceWithoutLinesNone)
{
    IMeshFace* face = squareFace();
    EXPECT_EQ(createFacetLineLoop(face, 1), nullptr);
    EXPECT_EQ(createFacetLineLoop(nullptr, 1), nullptr);

    const double p[3] = {0.0, 0.0, 0.0};
    INode* node = CFemFactory::getInstance()->createNodeWithIdAtPoint(601, p);
    ASSERT_NE(node, nullptr);
    serveLine(3, {601});
    const CFacetLineLoop* loop = createFacetLineLoop(face, 3);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->nodeLabels, std::vector<int>{node->queryLabel()});
}

TEST_F(EdgeRecordsTest, TheEdgeRegistriesTreatRepeatedKeysAsNotFound)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* a = factory().getMeshEdge(model.edges()[0].id);
    IMeshEdge* b = factory().getMeshEdge(model.edges()[1].id);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    MeshEdgeIdMap byId;
    // A return of 0 means the edge was stored, 1 that it was refused. Id 0 and a null edge are
    // refused, and so is an id already taken, which keeps its first edge.
    EXPECT_EQ(addEdgeToIdMap(byId, 0, a), 1);
    EXPECT_EQ(addEdgeToIdMap(byId, 4, nullptr), 1);
    EXPECT_EQ(addEdgeToIdMap(byId, 4, a), 0);
    EXPECT_EQ(addEdgeToIdMap(byId, 4, b), 1);
    EXPECT_EQ(findEdgeInIdMap(byId, 4), a);
    EXPECT_EQ(findEdgeInIdMap(byId, 5), nullptr);
    EXPECT_EQ(findEdgeInIdMap(byId, 0), nullptr);
    // Several entries under one id: none is answered.
    byId.emplace(6, a);
    // The map itself accepts equal keys; the entries go in directly because addEdgeToIdMap would
    // refuse the second one.
    byId.emplace(6, b);
    EXPECT_EQ(findEdgeInIdMap(byId, 6), nullptr);

    MeshEdgeValueMap values;
    // -1 stands for no value, both for an edge without an entry and for a null edge. The value 0
    // cannot be stored.
    EXPECT_EQ(getEdgeValueFromIdMap(values, a), -1);
    EXPECT_EQ(setEdgeValueInIdMap(values, a, 0), 1);
    EXPECT_EQ(setEdgeValueInIdMap(values, nullptr, 3), 1);
    EXPECT_EQ(setEdgeValueInIdMap(values, a, 3), 0);
    // Setting the value already held reports 1, just like a refused call, although the entry stays
    // readable. Only a call that changes the map returns 0.
    EXPECT_EQ(setEdgeValueInIdMap(values, a, 3), 1);
    EXPECT_EQ(getEdgeValueFromIdMap(values, a), 3);
    // A new value replaces the stored one and stays readable.
    EXPECT_EQ(setEdgeValueInIdMap(values, a, 5), 0);
    EXPECT_EQ(getEdgeValueFromIdMap(values, a), 5);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(getEdgeValueFromIdMap(values, b), -1);
    EXPECT_EQ(getEdgeValueFromIdMap(values, nullptr), -1);
}

TEST_F(EdgeRecordsTest, DebugUnvFileNamesCarryTheModelNameMarkerAndNumber)
{
    struct Case {
        const char* model;
        int number;
        const char* name;
        bool planar;
        const char* expected;
    };
    // The parts are joined by underscores, and underscores within the name are kept, hence the
    // doubled ones. Number 0 adds no suffix, while 12 adds _12. A null model name falls back to
    // qor.
    const Case cases[] = {
        {"bracket", 0, "partitionVirtualFaces", false, "bracket_3D_partitionVirtualFaces.unv"},
        {"bracket", 0, "_adaptLocal_", true, "bracket_2D__adaptLocal_.unv"},
        {"M", 12, "boundaryEdgesDiscretization_FaceID_", false, "M_3D_boundaryEdgesDiscretization_FaceID__12.unv"},
        {nullptr, 1, "all", false, "qor_3D_all_1.unv"},
        // A model name that is not a plain file name is not used.
        {"../up", 2, "x", true, "qor_2D_x_2.unv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        host.debug.modelName = c.model;
        EXPECT_EQ(qorDebugUnvFileName(c.number, c.name, c.planar), c.expected);
    }
    // A long name comes back whole: there is no caller buffer to cut it to.
    host.debug.modelName = "bracket";
    const std::string longName(5000, 'n');
    EXPECT_EQ(qorDebugUnvFileName(0, longName.c_str(), false), "bracket_3D_" + longName + ".unv");
}

// The numbers of one dataset of a universal file: each record's fields.
std::vector<std::vector<long>> datasetRecords(const std::string& text, const char* dataset)
{
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    std::vector<std::vector<long>> rows;
    while (std::getline(in, line)) {
        if (!inside) {
            if (line == dataset)
                inside = true;
            continue;
        }
        if (line == "    -1")
            break;
        std::istringstream fields(line);
        std::vector<long> row;
        std::string token;
        while (fields >> token)
            row.push_back(token.find_first_of(".eE") == std::string::npos ? std::stol(token) : 0);
        rows.push_back(row);
    }
    return rows;
}

// Meshes every edge of the face with its two vertex nodes and one node in
// the middle.
void meshWithMidNodes(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()));
    // The vector is cut to the number of edges actually delivered, so the loop meets no unfilled
    // pointer.
    edges.resize(static_cast<size_t>(face->getEdges(edges.data())));
    for (IMeshEdge* edge : edges) {
        // An edge shared with a face meshed earlier already has its middle node; a second one
        // would upset the node and beam counts.
        if (edge->queryNumOwnNodes() > 0)
            continue;
        // Neighbouring edges share a vertex, so a node is made only where none exists yet. Both
        // vertex nodes must be there before their coordinates are read below.
        for (IMeshVertex* v : {edge->queryStartVertex(), edge->queryEndVertex()})
            if (v->queryNode() == nullptr)
                v->createNode(nullptr);
        double a[3], b[3];
        edge->queryStartVertex()->queryNode()->queryCoordinates(a);
        edge->queryEndVertex()->queryNode()->queryCoordinates(b);
        const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
        INode* node = edge->createNodeOnEdge(mid);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(node, nullptr);
        node->setThirdSize(0.5);
        edge->sortNodes();
    }
}

// The square has four vertex nodes and four middle nodes, 8 in all, and each of its four edges is
// split by its middle node into two beams, again 8.
TEST_F(EdgeRecordsTest, TheBoundaryDumpWritesEachVertexNodeOnceAndTwoBeamsPerEdge)
{
    host.debug.modelName = "M";
    IMeshFace* face = squareFace();
    meshWithMidNodes(face);
    IMeshFace* faces[] = {face};
    CUtilMeshEdge::writeBoundaryEdgesDiscretization(1, faces);

    // With one face, the file number is the face's application id.
    const std::filesystem::path file =
        m_zDir / ("M_3D_boundaryEdgesDiscretization_FaceID__" + std::to_string(face->queryAppId()) + ".unv");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();

    // Node records: two lines each.
    EXPECT_EQ(datasetRecords(text.str(), "  2411").size(), 2u * 8u);
    // Beam records: three lines each; the first carries the label, the
    // properties and the colour.
    const auto beams = datasetRecords(text.str(), "  2412");
    ASSERT_EQ(beams.size(), 3u * 8u);
    std::vector<long> labels, properties, colours;
    // Only every third row starts a beam, so the step is 3; fields 0, 2 and 4 of that row are the
    // label, the property and the colour.
    for (size_t k = 0; k < beams.size(); k += 3) {
        labels.push_back(beams[k][0]);
        properties.push_back(beams[k][2]);
        colours.push_back(beams[k][4]);
    }
    EXPECT_EQ(labels, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Both beams of an edge carry the same property, which counts the edges from 1, while the
    // labels run on over all beams.
    EXPECT_EQ(properties, (std::vector<long>{1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(colours, (std::vector<long>{1, 1, 1, 1, 2, 2, 1, 1}));
}

TEST_F(EdgeRecordsTest, TheBoundaryDumpOfSeveralFacesWritesASharedEdgeOnce)
{
    host.debug.modelName = "M";
    ReferenceGeometry g;
    // Two unit squares lie side by side and share the edge from v1 to v2.
    const int v0 = g.addVertex(0, 0, 0), v1 = g.addVertex(1, 0, 0), v2 = g.addVertex(1, 1, 0),
              v3 = g.addVertex(0, 1, 0), v4 = g.addVertex(2, 0, 0), v5 = g.addVertex(2, 1, 0);
    const int e01 = g.addLine(v0, v1, 1), e12 = g.addLine(v1, v2, 1), e23 = g.addLine(v2, v3, 1),
              e30 = g.addLine(v3, v0, 1), e14 = g.addLine(v1, v4, 1), e45 = g.addLine(v4, v5, 1),
              e52 = g.addLine(v5, v2, 1);
    const int f0 = g.addPlanarFace({{{e01, 1}, {e12, 1}, {e23, 1}, {e30, 1}}});
    // The second face runs v1, v4, v5, v2 and back to v1, so it uses the shared edge against its
    // direction, hence the -1.
    const int f1 = g.addPlanarFace({{{e14, 1}, {e45, 1}, {e52, 1}, {e12, -1}}});
    use(std::move(g));
    IMeshFace* faces[] = {factory().getMeshSurface(f0, 0, 0), factory().getMeshSurface(f1, 0, 0)};
    ASSERT_NE(faces[0], nullptr);
    ASSERT_NE(faces[1], nullptr);
    meshWithMidNodes(faces[0]);
    meshWithMidNodes(faces[1]);
    CUtilMeshEdge::writeBoundaryEdgesDiscretization(2, faces);

    // With several faces the name carries All and the number 1 in place of a face id.
    const std::filesystem::path file = m_zDir / "M_3D_boundaryEdgesDiscretization_All_1.unv";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Seven edges: six vertex nodes and seven mid-nodes, fourteen beams.
    EXPECT_EQ(datasetRecords(text.str(), "  2411").size(), 2u * 13u);
    // Writing the shared edge once per face would give 16 beams instead of 14.
    EXPECT_EQ(datasetRecords(text.str(), "  2412").size(), 3u * 14u);
}

TEST_F(EdgeRecordsTest, TheLineCurvatureDumpWritesNothing)
{
    IMeshFace* face = squareFace();
    meshWithMidNodes(face);
    IMeshFace* faces[] = {face};
    CUtilMeshEdge::writeBoundaryEdgesLineCurvature("curvature.unv", 1, faces);
    CUtilMeshEdge::writeBoundaryEdgesLineCurvature(nullptr, 1, faces);
    std::error_code error;
    // With the error code argument, a directory that cannot be opened gives an empty range instead
    // of an exception, so a missing directory also counts as nothing written.
    for (const auto& entry : std::filesystem::directory_iterator(m_zDir, error))
        EXPECT_NE(entry.path().extension(), ".unv") << entry.path();
}

}  // namespace
