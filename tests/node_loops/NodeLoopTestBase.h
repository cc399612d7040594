// Node-loop tests over the reference host: fresh registries and factories,
// helpers that build loops and families through the mesh-geometry factory,
// and the scripted node-loop mesher.
#ifndef NODE_LOOP_TEST_BASE_H
#define NODE_LOOP_TEST_BASE_H

#include <functional>
#include <vector>

#include "CMeshNodeLoop.h"
#include "CMeshNodeLoopFamily.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "MeshGeometryTestBase.h"
#include "qor_error.h"
#include "SpaceStrategyAdapter.h"

namespace nodeloops {

// What the stand-in for the node-loop mesher does with a family.
struct MesherScript {
    enum Kind { NotBuilt, Throw, Fan };
    Kind kind = NotBuilt;
    int code = 0;  // thrown by Throw
    int calls = 0;
    int elementType = 0;
    int elementOrder = 0;
    int mode = 0;
    std::vector<int> ids;  // the ids handed to the mesher
};
MesherScript& mesherScript();

// The error code of a call (0 when it does not throw the library's error).
inline int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

// Projects (x, y, z) to (x, y), answering a fixed code.
class PlanStrategy : public qorhost::SpaceStrategyAdapter {
public:
    explicit PlanStrategy(int answer = 0) : m_iAnswer(answer) {}
    int mapToPlane(double x, double y, double, double* u, double* v) override
    {
        *u = x;
        *v = y;
        return m_iAnswer;
    }

private:
    int m_iAnswer;
};

inline std::vector<INode*> nodesOf(IMeshNodeLoop* loop)
{
    std::vector<INode*> nodes(static_cast<size_t>(loop->queryNumNodes()));
    nodes.resize(static_cast<size_t>(loop->getNodes(nodes.data())));
    return nodes;
}

inline std::vector<IMeshNodeLoop*> familyLoops(IMeshNodeLoopFamily* family)
{
    std::vector<IMeshNodeLoop*> loops(static_cast<size_t>(family->queryNumNodeLoops()));
    loops.resize(static_cast<size_t>(family->getNodeLoops(loops.data())));
    return loops;
}

inline std::vector<int> idsOf(const std::vector<INode*>& nodes)
{
    std::vector<int> ids;
    for (INode* node : nodes)
        ids.push_back(node ? node->queryId() : -1);
    return ids;
}

// The corners of an axis-aligned square at z = 0, counter-clockwise.
inline std::vector<double> square(double x0, double y0, double side)
{
    return {x0, y0, 0.0, x0 + side, y0, 0.0, x0 + side, y0 + side, 0.0, x0, y0 + side, 0.0};
}

class NodeLoopTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        mesherScript() = MesherScript();
    }

    // A family of the loops (each a run of 3-D points) with consecutive ids
    // from firstId, made by the factory.
    IMeshNodeLoopFamily* makeFamily(int id, const std::vector<std::vector<double>>& loops, int firstId = 1,
                                    int nextNodeId = 0, double size = 1.0)
    {
        std::vector<int> counts;
        std::vector<int> ids;
        std::vector<double> points;
        for (const std::vector<double>& loop : loops) {
            const int n = static_cast<int>(loop.size() / 3);
            counts.push_back(n);
            for (int k = 0; k < n; ++k)
                ids.push_back(firstId++);
            points.insert(points.end(), loop.begin(), loop.end());
        }
        return factory().createMeshNodeLoopFamily(id, static_cast<int>(loops.size()), counts.data(), ids.data(),
                                                  points.data(), nextNodeId, size);
    }
};

}  // namespace nodeloops

#endif
