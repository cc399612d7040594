// Cylindrical faces (a loop that uses its seam twice) are loaded by the
// cylinder path: the seam goes to the container as a cut line, the node
// list is rebuilt from the flattened triangles, and a seam the container did
// not cut open stops being a seam.  Also the seam-master query of the face
// utilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "FaceLoadingFixture.h"

using qorhost::ReferenceGeometry;
using qorhost::ScriptedFlattening;

namespace {

class CylinderLoading : public FaceLoadingTest {
protected:
    AMeshSurface* side()
    {
        useScripted();
        AMeshSurface* face = faceOf(ReferenceGeometry::cylinderSide());
        EXPECT_NE(face, nullptr);
        return face;
    }

    // The face's master edges (the seam).
    static std::vector<IMeshEdge*> mastersOf(AMeshSurface* face)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(face->queryNumEdges()), nullptr);
        out.resize(static_cast<size_t>(CUtilMeshFace::getMasterEdges(face, out.data())));
        return out;
    }

    static int slaveKindOf(IMeshEdge* master)
    {
        const CMeshEdge* slave = dynamic_cast<const CMeshEdge*>(master->querySlaveEdge());
        return slave ? slave->querySlaveKind() : -99;
    }
};

TEST_F(CylinderLoading, TheSeamIsACutLineAndTheCylinderIsFlattenedToSize)
{
    AMeshSurface* face = side();
    const std::vector<IMeshEdge*> masters = mastersOf(face);
    ASSERT_EQ(masters.size(), 1u);
    const int seamId = masters[0]->queryDisplayId();
    scripted.script.cylinder = {ScriptedFlattening{0, 7, 0.9, {}}};
    face->load();

    const std::vector<std::string> seq = scripted.sequence();
    const auto at = [&](const char* op) { return std::find(seq.begin(), seq.end(), op) - seq.begin(); };
    EXPECT_LT(at("setReference"), at("addSeamChain"));
    EXPECT_LT(at("addSeamChain"), at("buildTopology"));
    EXPECT_LT(at("buildTopology"), at("checkTopology"));
    EXPECT_LT(at("checkTopology"), at("flattenCylinderToSize"));
    EXPECT_LT(at("flattenCylinderToSize"), at("getTriangles"));
    EXPECT_EQ(scripted.count("flattenWithMethod"), 0);
    EXPECT_EQ(scripted.count("flattenToSize"), 0);
    EXPECT_EQ(scripted.count("setLoopStructure"), 1);

    const qorhost::ContainerCall chain = scripted.callsOf("addSeamChain").at(0);
    EXPECT_EQ(chain.args[0], -1);
    EXPECT_EQ(chain.args[1], seamId);
    EXPECT_EQ(chain.args[2], 5);  // the seam's facet points
    const qorhost::ContainerCall flat = scripted.callsOf("flattenCylinderToSize").at(0);
    EXPECT_EQ(flat.args[1], 0);
    EXPECT_EQ(flat.args[2], 5);
    EXPECT_EQ(flat.args[5], 3);
    EXPECT_EQ(scripted.made, scripted.released);

    double score = 0.0;
    EXPECT_EQ(face->queryFlatteningResult(&score), 7);
    EXPECT_DOUBLE_EQ(score, 0.9);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, face->getLoadedTriangleMap());
    // The node list: the distinct ids of the triangles, ascending.
    const MapNodes nodes = nodesOf(map);
    std::set<int> used;
    for (const auto& f : model.faces()[0].facets)
        used.insert(f.begin(), f.end());
    EXPECT_EQ(nodes.ids, std::vector<int>(used.begin(), used.end()));
    for (size_t i = 0; i < nodes.ids.size(); ++i)
        EXPECT_DOUBLE_EQ(nodes.uv[2 * i], nodes.xyz[3 * i]) << "node " << nodes.ids[i];
    // The seam was cut (the container says so): it stays a seam.
    EXPECT_EQ(slaveKindOf(masters[0]), 1);
    EXPECT_NE(face->queryStateBits() & 0x200u, 0u);
}

// The cylinder path never stores a flattening result, so every load reads
// and flattens the face again.
TEST_F(CylinderLoading, EveryLoadOfACylindricalFaceFlattensAgain)
{
    AMeshSurface* face = side();
    face->load();
    face->load();
    EXPECT_EQ(scripted.made, 2);
    EXPECT_EQ(scripted.released, 2);
}

TEST_F(CylinderLoading, UnderModeZeroTheCylinderIsFlattenedToSizeWithoutLoopsOrSeamQuestions)
{
    setenv("VUQE_QOR_ENABLE_WHEM", "0", 1);
    AMeshSurface* face = side();
    scripted.script.edgeSplit = 0;
    face->load();
    EXPECT_EQ(scripted.count("flattenToSize"), 1);
    EXPECT_EQ(scripted.count("flattenCylinderToSize"), 0);
    EXPECT_EQ(scripted.count("setLoopStructure"), 0);
    EXPECT_EQ(scripted.count("queryEdgeSplit"), 0);
    EXPECT_EQ(slaveKindOf(mastersOf(face).at(0)), 1);
}

TEST_F(CylinderLoading, ASeamTheContainerDidNotCutBecomesAScar)
{
    AMeshSurface* face = side();
    scripted.script.edgeSplit = 0;
    face->load();
    const std::vector<IMeshEdge*> masters = mastersOf(face);
    ASSERT_EQ(scripted.callsOf("queryEdgeSplit").size(), 1u);
    EXPECT_EQ(scripted.callsOf("queryEdgeSplit")[0].args[0], masters.at(0)->queryDisplayId());
    EXPECT_EQ(slaveKindOf(masters.at(0)), 0);
}

// A failed flattening, and a node list the arrays cannot take (more distinct
// triangle nodes than twice the host's nodes), both leave the face failed
// with a map without (u,v); nothing is read for the too-long list.
TEST_F(CylinderLoading, FailedFlatteningsMarkTheFaceAndKeepAMapWithoutParameters)
{
    struct Case {
        const char* name;
        int result;
        bool tooManyNodes;
    } cases[] = {{"container failure", 1, false}, {"node list too long", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        AMeshSurface* face = side();
        const ReferenceGeometry::Face& f = model.faces()[0];
        scripted.script.cylinder = {ScriptedFlattening{c.result, 7, 0.5, {}}};
        scripted.script.checkFacets = -7;
        if (c.tooManyNodes)
            for (size_t k = 0; k < 3 * f.facets.size(); ++k)
                scripted.script.trianglesAfter.push_back(1000 + static_cast<int>(k));
        ASSERT_GT(3 * f.facets.size(), 2 * f.nodes.size());
        face->load();
        EXPECT_EQ(face->queryMeshState(), 14);
        EXPECT_NE(face->queryMeshFaceStatus() & 0x8u, 0u);
        EXPECT_EQ(face->queryFacetQuality(), 126);
        EXPECT_EQ(scripted.count("getNodeParameters"), 0);
        if (c.tooManyNodes)
            EXPECT_EQ(scripted.count("getNodeCoordinates"), 0);
        EXPECT_TRUE(std::find(host.debug.printedTexts.begin(), host.debug.printedTexts.end(),
                              "Failed to flatten Face 301\n") != host.debug.printedTexts.end());
        EXPECT_NE(face->getTriangleMap(), nullptr);
        EXPECT_EQ(scripted.made, scripted.released);
    }
}

TEST_F(CylinderLoading, TopologyFailuresSkipTheFlattening)
{
    struct Case {
        int verdict;
        unsigned bits;
        size_t warnings;
    } cases[] = {{1, 0x100u, 0}, {2, 0x300u, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        AMeshSurface* face = side();
        scripted.script.topology = c.verdict;
        face->load();
        EXPECT_EQ(face->queryMeshFaceStatus() & 0x300u, c.bits);
        EXPECT_EQ(host.errorHandler.warnings.size(), c.warnings);
        EXPECT_EQ(scripted.count("flattenCylinderToSize"), 0);
        EXPECT_EQ(scripted.made, scripted.released);
        EXPECT_NE(face->getTriangleMap(), nullptr);
    }
}

TEST_F(CylinderLoading, WithoutAContainerTheFaceFailsWithQuality124)
{
    scripted.script.noContainer = true;
    AMeshSurface* face = side();
    face->load();
    EXPECT_EQ(face->queryMeshState(), 14);
    EXPECT_NE(face->queryMeshFaceStatus() & 0x8u, 0u);
    EXPECT_EQ(face->queryFacetQuality(), 124);
}

// Seam masters: masters of a face on a geometry face that uses an edge
// twice, with a seam slave, used by more than one face.
TEST_F(CylinderLoading, SeamMastersAreMastersOfSeamSlavesSharedByTwoFaces)
{
    ReferenceGeometry g;
    g.addCylinderSide(0, 0, 0, 1.0, 2.0, 16, 4);
    const int a = g.addVertex(5, 0, 0), b = g.addVertex(6, 0, 0), c = g.addVertex(6, 1, 0), d = g.addVertex(5, 1, 0);
    g.addPlanarFace({{{g.addLine(a, b, 1), 1}, {g.addLine(b, c, 1), 1}, {g.addLine(c, d, 1), 1},
                      {g.addLine(d, a, 1), 1}}});
    use(std::move(g));
    AMeshSurface* cylinder = dynamic_cast<AMeshSurface*>(factory().getMeshSurface(301, 0, 0));
    AMeshSurface* square = dynamic_cast<AMeshSurface*>(factory().getMeshSurface(302, 0, 0));
    ASSERT_NE(cylinder, nullptr);
    ASSERT_NE(square, nullptr);
    const std::vector<IMeshEdge*> masters = mastersOf(cylinder);
    ASSERT_EQ(masters.size(), 1u);

    std::vector<IMeshEdge*> out{nullptr};
    // Used by one face only: no seam master.
    EXPECT_FALSE(CUtilMeshFace::getSeamMasterEdges(cylinder, out));
    EXPECT_EQ(out.size(), 1u);
    masters[0]->addFace(square);
    ASSERT_EQ(masters[0]->queryNumFaces(), 2);
    EXPECT_TRUE(CUtilMeshFace::getSeamMasterEdges(cylinder, out));
    EXPECT_EQ(out, (std::vector<IMeshEdge*>{nullptr, masters[0]}));
    // A face whose geometry face uses no edge twice has none.
    std::vector<IMeshEdge*> none;
    EXPECT_FALSE(CUtilMeshFace::getSeamMasterEdges(square, none));
    // A scar slave is no seam.
    masters[0]->querySlaveEdge()->setSlaveKind(0);
    out.clear();
    EXPECT_FALSE(CUtilMeshFace::getSeamMasterEdges(cylinder, out));
    EXPECT_TRUE(out.empty());
    masters[0]->removeFace(square);
}

}  // namespace
