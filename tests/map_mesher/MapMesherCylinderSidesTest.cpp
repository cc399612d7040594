// The four sides createCylinderSides gives a cylinder's side over its seam:
// the seam's match master alone, the run to its match slave, the slave
// alone, the run back; faces without one master, or whose walk leaves a
// side without edges, are not given sides.  On loaded faces at three
// scales, some with their matches changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISuperMeshEdge.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// The loop edges of a loaded face, in loop order.
std::vector<IMeshEdge*> seamLoopEdges(IMeshFace* face)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(face->queryNumLoops(), 0)), nullptr);
    if (loops.empty() || face->getLoops(loops.data()) < 1 || loops.front() == nullptr)
        return {};
    IMeshLoop* loop = loops.front();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(loop->queryNumEdges(), 0)), nullptr);
    std::vector<int> senses(edges.size(), 1);
    if (edges.empty() || loop->getEdgesAndSenses(edges.data(), senses.data()) != static_cast<int>(edges.size()))
        return {};
    return edges;
}

std::vector<IMeshEdge*> seamSideEdges(ISuperMeshEdge* side)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    edges.resize(static_cast<size_t>(std::max(side->getEdges(edges.data()), 0)));
    return edges;
}

// Where the loop uses the seam's match master.
size_t seamMasterIndex(const std::vector<IMeshEdge*>& loop)
{
    for (size_t i = 0; i < loop.size(); ++i)
        if (loop[i]->hasSlaveEdge())
            return i;
    return 0;
}

// An edge of the other loop that is neither on the own loop nor a match.
IMeshEdge* seamFreeEdge(const std::vector<IMeshEdge*>& other, const std::vector<IMeshEdge*>& own)
{
    for (IMeshEdge* edge : other)
        if (std::find(own.begin(), own.end(), edge) == own.end() && !edge->hasSlaveEdge() && !edge->hasMasterEdge())
            return edge;
    return nullptr;
}

class CylinderSeamSides : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    int start(const qorhost::ReferenceGeometry& model)
    {
        m_zModel = model;
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.defaultFaceSize = 0.5;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, options);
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

    IMeshFace* meshFace(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 1, 0); }

    qorhost::ReferenceGeometry m_zModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

TEST_F(CylinderSeamSides, TheSeamsMasterAndSlaveSplitTheLoopIntoFourSides)
{
    // The side of a cylinder: its loop runs over the seam twice, the first
    // use the match master, the second the slave.  Sides: the master, the
    // rim after it, the slave, the other rim.  Each cylinder of
    // a stack likewise (the rims they share are no matches).
    for (double scale : {1e-6, 1.0, 1e6})
        for (int stacked : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " cylinders " << stacked);
            ASSERT_EQ(start((stacked == 1 ? qorhost::ReferenceGeometry::cylinderSide()
                                          : qorhost::ReferenceGeometry::stackedCylinderSides(stacked))
                                .scaled(scale)),
                      0);
            for (const qorhost::ReferenceGeometry::Face& f : m_zModel.faces()) {
                IMeshFace* face = meshFace(f.id);
                ASSERT_NE(face, nullptr);
                const std::vector<IMeshEdge*> loop = seamLoopEdges(face);
                ASSERT_EQ(loop.size(), 4u);
                ASSERT_EQ(qorSurfaceFreeMapMesher::getInstance()->createCylinderSides(face), 0);
                ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
                ASSERT_EQ(face->getMapSides(sides), 4);
                const size_t m = seamMasterIndex(loop);
                for (size_t k = 0; k < 4; ++k)
                    EXPECT_EQ(seamSideEdges(sides[k]), std::vector<IMeshEdge*>{loop[(m + k) % 4]}) << "side " << k;
                EXPECT_TRUE(loop[m]->hasSlaveEdge());
                EXPECT_TRUE(loop[(m + 2) % 4]->hasMasterEdge());
                EXPECT_EQ(loop[(m + 2) % 4]->queryMasterEdge(), loop[m]);
                face->resetMapSides();
            }
            stop();
        }
}

TEST_F(CylinderSeamSides, AFaceWithoutOneMasterOrWithASideOfNoEdgesGetsNoSides)
{
    // Matches changed on a loaded cylinder side, or faces with no seam
    // match at all.
    struct Case {
        const char* name;
        std::function<qorhost::ReferenceGeometry()> model;
        // Changes the matches of the first face's loop edges; the second
        // face's loop edges (when there is one) lend an edge to match with.
        std::function<void(const std::vector<IMeshEdge*>&, const std::vector<IMeshEdge*>&)> change;
        int expected;
    };
    const auto none = [](const std::vector<IMeshEdge*>&, const std::vector<IMeshEdge*>&) {};
    const Case cases[] = {
        {"a plain seam", [] { return qorhost::ReferenceGeometry::cylinderSide(); }, none, 0},
        // The bottom rim masters another cylinder's rim: two masters.
        {"a second master", [] { return qorhost::ReferenceGeometry::stackedCylinderSides(2); },
         [](const std::vector<IMeshEdge*>& own, const std::vector<IMeshEdge*>& other) {
             seamFreeEdge(other, own)->setMasterEdge(own[(seamMasterIndex(own) + 3) % 4]);
         },
         1},
        // The top rim, met first after the master, is a slave of the
        // other cylinder's top rim: the run before it has no edge.
        {"a slave right after the master", [] { return qorhost::ReferenceGeometry::stackedCylinderSides(2); },
         [](const std::vector<IMeshEdge*>& own, const std::vector<IMeshEdge*>& other) {
             own[(seamMasterIndex(own) + 1) % 4]->setMasterEdge(seamFreeEdge(other, own));
         },
         29},
        {"a seam cut into two edges: no match",
         [] {
             qorhost::ReferenceGeometry g;
             g.addCylinderSideWithCutSeam(0.0, 0.0, 0.0, 1.0, 2.0, 16, 4);
             return g;
         },
         none, 1},
        {"a patch: no seam",
         [] {
             qorhost::ReferenceGeometry g;
             g.addCylinderPatch(0, 0, 0, 1.0, 2.0, 0.0, 0.5 * M_PI, 16, 4);
             return g;
         },
         none, 1},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            ASSERT_EQ(start(c.model().scaled(scale)), 0);
            const std::vector<qorhost::ReferenceGeometry::Face>& faces = m_zModel.faces();
            IMeshFace* face = meshFace(faces.front().id);
            ASSERT_NE(face, nullptr);
            const std::vector<IMeshEdge*> own = seamLoopEdges(face);
            const std::vector<IMeshEdge*> other =
                faces.size() > 1 ? seamLoopEdges(meshFace(faces[1].id)) : std::vector<IMeshEdge*>{};
            c.change(own, other);
            const int result = qorSurfaceFreeMapMesher::getInstance()->createCylinderSides(face);
            EXPECT_EQ(result, c.expected);
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            if (result != 0)
                EXPECT_FALSE(face->hasMapSides());
            else
                EXPECT_EQ(face->getMapSides(sides), 4);
            face->resetMapSides();
            stop();
        }
    // No face, or one not on a cylinder.
    EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->createCylinderSides(nullptr), 1);
}

}  // namespace
