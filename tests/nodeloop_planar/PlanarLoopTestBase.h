// Planar hand-over tests of the node-loop mesher: a mesher object of its own
// per test, a generator that records the loops it is handed (and can answer
// a scripted mesh), and families made through the mesh-geometry factory.
#ifndef NODELOOP_PLANAR_TEST_BASE_H
#define NODELOOP_PLANAR_TEST_BASE_H

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "A2DMeshGeneration.h"
#include "IElement.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceLoopRegions.h"
#include "qorNodeLoopMesher.h"

namespace nlplanar {

// The mesher without the singleton: each test owns one.
class PlanarMesher : public qorNodeLoopMesher {
public:
    PlanarMesher() = default;
};

// One loop as the generator took it.
struct TakenLoop {
    std::vector<int> ids;
    std::vector<double> u, v, sizes;
};

// Records the loops and element sizes it is handed (then takes them as the
// generator base does); with a script it answers that mesh instead of
// meshing: new nodes after `boundary` boundary nodes, elements as 1-based
// node indices (three or four).
class LoopRecordingGenerator : public A2DMeshGeneration {
public:
    std::vector<TakenLoop> loops;
    std::vector<double> shapeSizes;
    std::vector<int> shapes;
    int announcedInnerLoops = -1;

    bool scripted = false;
    int boundary = 0;
    std::vector<std::array<double, 2>> newNodes;
    std::vector<std::vector<int>> elements;

    int Generate() override { return 0; }

    int setNumInnerLoops(int n) override
    {
        announcedInnerLoops = n;
        return A2DMeshGeneration::setNumInnerLoops(n);
    }
    int setElementShape(int shape, const double* size) override
    {
        shapes.push_back(shape);
        shapeSizes.push_back(size ? *size : -1.0);
        return A2DMeshGeneration::setElementShape(shape, size);
    }
    int setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, unsigned char a,
                     unsigned char b, int c) override
    {
        record(n, nodes, u, v, sizes);
        return A2DMeshGeneration::setOuterLoop(n, nodes, u, v, sizes, a, b, c);
    }
    int addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, int e, int s, unsigned char k1,
                     unsigned char f, unsigned char k2) override
    {
        record(n, nodes, u, v, sizes);
        return A2DMeshGeneration::addInnerLoop(n, nodes, u, v, sizes, e, s, k1, f, k2);
    }

    int queryMeshCount(int which, int* count) override
    {
        if (!scripted)
            return A2DMeshGeneration::queryMeshCount(which, count);
        *count = which == 0 ? boundary + static_cast<int>(newNodes.size())
                            : which == 1 ? static_cast<int>(elements.size()) : boundary;
        return 0;
    }
    int queryNodes(const int* n, const int* first, double* uv) override
    {
        if (!scripted)
            return A2DMeshGeneration::queryNodes(n, first, uv);
        for (int k = 0; k < *n; ++k) {
            const auto& p = newNodes.at(static_cast<size_t>(*first - boundary - 1 + k));
            uv[2 * k] = p[0];
            uv[2 * k + 1] = p[1];
        }
        return 0;
    }
    int queryElements(const int* n, const int* first, int* nodeCounts, int* marks, int* nodes) override
    {
        if (!scripted)
            return A2DMeshGeneration::queryElements(n, first, nodeCounts, marks, nodes);
        for (int k = 0; k < *n; ++k) {
            const std::vector<int>& e = elements.at(static_cast<size_t>(*first - 1 + k));
            nodeCounts[k] = static_cast<int>(e.size());
            marks[k] = 0;
            for (int c = 0; c < 4; ++c)
                nodes[4 * k + c] = c < static_cast<int>(e.size()) ? e[static_cast<size_t>(c)] : -1;
        }
        return 0;
    }

private:
    void record(int n, INode* const* nodes, const double* u, const double* v, const double* sizes)
    {
        TakenLoop loop;
        for (int k = 0; k < n; ++k) {
            loop.ids.push_back(nodes && nodes[k] ? nodes[k]->queryId() : -1);
            loop.u.push_back(u[k]);
            loop.v.push_back(v[k]);
            loop.sizes.push_back(sizes ? sizes[k] : -1.0);
        }
        loops.push_back(loop);
    }
};

inline std::vector<IMeshNodeLoop*> familyLoopsOf(IMeshNodeLoopFamily* family)
{
    std::vector<IMeshNodeLoop*> loops(static_cast<size_t>(family->queryNumNodeLoops()));
    loops.resize(static_cast<size_t>(family->getNodeLoops(loops.data())));
    return loops;
}

inline std::vector<IElement*> elementsOf(IMeshNodeLoopFamily* family)
{
    std::vector<IElement*> elements(static_cast<size_t>(family->queryNumElements()));
    elements.resize(static_cast<size_t>(family->getElements(elements.data())));
    return elements;
}

inline std::vector<int> cornerIds(IElement* element)
{
    std::vector<int> ids;
    for (INode* node : element->queryNodeVector())
        ids.push_back(node ? node->queryId() : -1);
    return ids;
}

// Twice the signed area of a triangle's corners in (x, y).
inline double twiceAreaXY(IElement* element)
{
    const auto nodes = element->queryNodeVector();
    const auto a = nodes[0]->queryCoordinates();
    const auto b = nodes[1]->queryCoordinates();
    const auto c = nodes[2]->queryCoordinates();
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// The region with its loop node ids renumbered from first (node ids the
// database knows already would be those nodes).
inline qorhost::ReferenceLoopRegion withIdsFrom(qorhost::ReferenceLoopRegion region, int first)
{
    for (int& id : region.ids)
        id = first++;
    return region;
}

class PlanarLoopTest : public MeshGeometryTestBase {
protected:
    // A plain family over the region's loops (coordinates xyz).
    IMeshNodeLoopFamily* makeFamily(int id, const qorhost::ReferenceLoopRegion& region, double size)
    {
        return factory().createMeshNodeLoopFamily(id, region.numLoops(), region.loopCounts.data(), region.ids.data(),
                                                  region.points.data(), 0, size);
    }
    // A plain family over loops given as runs of xyz, node ids from 100 id + 1
    // (a node id the database knows already would be that node).
    IMeshNodeLoopFamily* makeLoopFamily(int id, const std::vector<std::vector<double>>& loops, double size)
    {
        qorhost::ReferenceLoopRegion region;
        int next = 100 * id + 1;
        for (const std::vector<double>& loop : loops) {
            region.loopCounts.push_back(static_cast<int>(loop.size() / 3));
            for (size_t k = 0; k < loop.size() / 3; ++k)
                region.ids.push_back(next++);
            region.points.insert(region.points.end(), loop.begin(), loop.end());
        }
        return makeFamily(id, region, size);
    }
    // An imprint family over the region's (u,v) loops.
    IMeshNodeLoopFamily* makeImprintFamily(int id, const qorhost::ReferenceLoopRegion& region, double size)
    {
        return factory().createMeshNodeLoopImprintFamily(id, region.numLoops(), region.loopCounts.data(),
                                                         region.ids.data(), region.points.data(), 0, size);
    }

    // set2DMeshLoops over all the family's loops.
    int intake(IMeshNodeLoopFamily* family, I2DLinMeshGen* generator, int mode, double size)
    {
        std::vector<IMeshNodeLoop*> loops = familyLoopsOf(family);
        return mesher.set2DMeshLoops(family, static_cast<int>(loops.size()), loops.data(), generator, map, mode,
                                     size);
    }

    PlanarMesher mesher;
    NodeLoopNodeMap map;
};

}  // namespace nlplanar

#endif
