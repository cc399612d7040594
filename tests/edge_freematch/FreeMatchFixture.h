// The reference plate with a circular hole (10 x 10): bottom edge 201 from
// (0,0,0) to (10,0,0), right edge 202, top edge 203 from (10,10,0) to
// (0,10,0), left edge 204, hole circle 205.  The locked element-edge set
// exists for the test, report channel 1 is captured.
#ifndef QOR_TEST_FREE_MATCH_FIXTURE_H
#define QOR_TEST_FREE_MATCH_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"

namespace freematch {

constexpr int kBottom = 201;
constexpr int kRight = 202;
constexpr int kTop = 203;
constexpr int kCircle = 205;

// Tests set controls through the helpers, load the plate with usePlate() and only then fetch edges
// by id.
class FreeMatchTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        createLockedElementEdgeSet();
        host.meshOptions.on_querySizeControlOption = [] { return 1; };
    }
    void TearDown() override
    {
        // The base goes first, so the locked set still exists while its TearDown runs.
        ReportCaptureTestBase::TearDown();
        deleteLockedElementEdgeSet();
    }

    void usePlate() { use(qorhost::ReferenceGeometry::plateWithCircularHole()); }
    // The leading 5 makes the second value an element size, and the 6 below makes it an element
    // count. Both write the same entry, so the later call for an edge wins.
    void setEdgeSize(int id, double size) { attributes.edgeMeshControls[id] = {5, size}; }
    void setEdgeCount(int id, int count) { attributes.edgeMeshControls[id] = {6, double(count)}; }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }
    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    // Nodes run from the edge's start to its end, vertex nodes and mid-nodes included: four linear
    // elements give 5 entries, four quadratic ones 9.
    static std::vector<INode*> chain(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryNodeChain(nodes);
        return nodes;
    }
    // Comparing two of these arrays with EXPECT_EQ is exact, without a tolerance.
    static std::array<double, 3> at(const INode* node) { return node->queryCoordinates(); }
    // x alone is enough to tell places apart on the bottom and top edges, which both run parallel
    // to the x axis.
    static std::vector<double> xs(IMeshEdge* e)
    {
        std::vector<double> out;
        for (INode* node : chain(e))
            out.push_back(at(node)[0]);
        return out;
    }
    static std::vector<IElementEdge*> lockedEdges()
    {
        // The buffer must be sized first because the call below writes through a bare pointer; its
        // returned count then sets the final length.
        std::vector<IElementEdge*> out(static_cast<size_t>(queryNumLockedElementEdges()), nullptr);
        out.resize(static_cast<size_t>(getLockedElementEdges(out.data())));
        return out;
    }
};

}  // namespace freematch

#endif
