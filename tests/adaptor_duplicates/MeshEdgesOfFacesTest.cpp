// The adaptor's meshing of the edges that carry host edge sections before
// the faces are meshed: which edges are meshed, a minimum element count the
// mesh falls short of, and a failing edge ending the walk.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "qorSurfaceMesherAdaptor.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

namespace {

// The section the curve mesher leaves alone (answering 0 at once).
constexpr int kLeaveAlone = -777777;

// A mesh edge that answers what the walk asks and records whether its
// sections were asked for (the step just before meshing) and whether its
// mesh was deleted.
class SectionEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit SectionEdge(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    bool hasMasterEdge() override { return master; }
    bool isFrozen() override { return frozen; }
    bool isFrozenDataLoaded() override { return meshed; }
    bool queryMeshControl(qorMeshControlRecord* out) override
    {
        // The record comes in as kind -1, two zero words and (0, 1).
        askedWithFreshRecord = out != nullptr && out->type == -1 && out->value1 == 0.0 && out->value2 == 0.0 &&
                               out->value3 == 0.0 && out->value4 == 1.0;
        return density;
    }
    int queryNumSections() override { return sections; }
    int querySections(std::vector<QOR_TzEdgeSection>* out) override
    {
        ++sectionQueries;
        QOR_TzEdgeSection section{};
        section.iDensityType = leaveAlone ? kLeaveAlone : 0;
        section.value1 = 1.0;
        out->assign(static_cast<size_t>(sections), section);
        return sections;
    }
    // No geometry: the curve mesher fails on an edge it does work on.
    IEdge* queryGeomEdge() override { return nullptr; }
    int queryRequestedNodeCount() override { return minimum; }
    int queryNumNodes() override { return nodes; }
    int deleteNodes(bool reset) override
    {
        deletedWithReset = reset;
        ++deletions;
        return deleteAnswer;
    }

    bool master = false, frozen = false, meshed = false, density = true, leaveAlone = true;
    int sections = 1, minimum = -1, nodes = 4, deleteAnswer = 0;
    int sectionQueries = 0, deletions = 0;
    bool askedWithFreshRecord = false, deletedWithReset = false;

private:
    int m_iId;
};

// A face whose edges are the given ones.
class EdgesFace : public qorhost::MeshFaceAdapter {
public:
    EdgesFace(int id, std::vector<IMeshEdge*> edges) : m_iId(id), m_zEdges(std::move(edges)) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return 300 + m_iId; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = m_zEdges; }

private:
    int m_iId;
    std::vector<IMeshEdge*> m_zEdges;
};

}  // namespace

class MeshEdgesOfFacesTest : public ReferenceHostTestBase {};

TEST_F(MeshEdgesOfFacesTest, OnlyUnmeshedEdgesWithHostSectionsAreMeshed)
{
    struct Case {
        const char* name;
        void (*set)(SectionEdge&);
        bool meshed;
    };
    const Case cases[] = {
        {"free edge with a section", [](SectionEdge&) {}, true},
        {"slave of a master edge", [](SectionEdge& e) { e.master = true; }, false},
        {"frozen mesh", [](SectionEdge& e) { e.frozen = true; }, false},
        {"already meshed", [](SectionEdge& e) { e.meshed = true; }, false},
        {"no density data", [](SectionEdge& e) { e.density = false; }, false},
        {"density data without sections", [](SectionEdge& e) { e.sections = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionEdge edge(201);
        c.set(edge);
        EdgesFace face(1, {&edge});
        IMeshFace* faces[1] = {&face};
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshEdgesOfFaces(1, faces), 0);
        EXPECT_EQ(edge.sectionQueries, c.meshed ? 1 : 0);
        EXPECT_EQ(edge.deletions, 0);
        if (c.meshed) {
            EXPECT_TRUE(edge.askedWithFreshRecord);
        }
    }
}

TEST_F(MeshEdgesOfFacesTest, AMeshShortOfTheMinimumCountIsTakenAwayAgain)
{
    struct Case {
        const char* name;
        int minimum, nodes, deleteAnswer;
        int deletions, result;
    };
    const Case cases[] = {
        {"no minimum", -1, 2, 0, 0, 0},
        {"minimum met", 3, 4, 1, 0, 0},
        {"one element short", 3, 3, 0, 1, 0},
        {"deletion refused", 3, 3, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionEdge edge(201);
        edge.minimum = c.minimum;
        edge.nodes = c.nodes;
        edge.deleteAnswer = c.deleteAnswer;
        EdgesFace face(1, {&edge});
        IMeshFace* faces[1] = {&face};
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshEdgesOfFaces(1, faces), c.result);
        EXPECT_EQ(edge.deletions, c.deletions);
        if (c.deletions > 0) {
            EXPECT_TRUE(edge.deletedWithReset);
        }
    }
}

TEST_F(MeshEdgesOfFacesTest, AFailingEdgeEndsTheWalk)
{
    // Edges are taken by id, each once however many faces share it.  Edge
    // 202 has no geometry to mesh on (code 18); 203 comes after it.
    SectionEdge first(201), failing(202), later(203);
    failing.leaveAlone = false;
    EdgesFace one(1, {&later, &failing, &first});
    EdgesFace two(2, {&first, &later});
    IMeshFace* faces[2] = {&one, &two};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshEdgesOfFaces(2, faces), 18);
    EXPECT_EQ(first.sectionQueries, 1);
    EXPECT_EQ(failing.sectionQueries, 1);
    EXPECT_EQ(later.sectionQueries, 0);
}

class MeshEdgesOfLoadedFacesTest : public MeshGeometryTestBase {};

TEST_F(MeshEdgesOfLoadedFacesTest, ReferenceFacesWithoutSectionsKeepTheirEdgesUnmeshed)
{
    struct Case {
        const char* name;
        qorhost::ReferenceGeometry (*model)();
    };
    const Case cases[] = {
        {"unit square", &qorhost::ReferenceGeometry::unitSquare},
        {"plate with a circular hole", &qorhost::ReferenceGeometry::plateWithCircularHole},
    };
    for (int mode : {0, 3})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(mode);
            restart();
            use(c.model());
            setMeshingMode(mode);
            std::vector<IMeshFace*> faces;
            for (const auto& f : model.faces())
                faces.push_back(factory().getMeshSurface(f.id, 0, 0));
            ASSERT_FALSE(faces.empty());
            EXPECT_EQ(qorSurfaceMesherAdaptor::meshEdgesOfFaces(static_cast<int>(faces.size()), faces.data()), 0);
            for (const auto& e : model.edges())
                EXPECT_FALSE(factory().getMeshEdge(e.id)->isFrozenDataLoaded()) << e.id;
        }
}
