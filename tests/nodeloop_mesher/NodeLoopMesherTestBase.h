// Node-loop mesher tests over the reference host: families made by the
// mesh-geometry factory whose nodes get their (u,v) from given points and
// whose triangles are made directly, so that the mesher's checks and repairs
// can be driven without a planar generator.
#ifndef NODE_LOOP_MESHER_TEST_BASE_H
#define NODE_LOOP_MESHER_TEST_BASE_H

#include <array>
#include <vector>

#include "IElement.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorNodeLoopMesher.h"

namespace nlmesher {

struct PlacedPoint {
    std::array<double, 3> xyz;  // position in space
    std::array<double, 2> uv;   // location in the family's plane
};

// A point in the plane z = 0 whose (u,v) is its (x, y).
inline PlacedPoint flat(double x, double y) { return {{x, y, 0.0}, {x, y}}; }

class NodeLoopMesherTest : public MeshGeometryTestBase {
protected:
    void TearDown() override
    {
        qorNodeLoopMesher::releaseInstance();
        MeshGeometryTestBase::TearDown();
    }

    qorNodeLoopMesher& mesher() { return *qorNodeLoopMesher::getInstance(); }

    // A family of one loop (ids from 1) followed by own nodes; every node
    // gets its point and (u,v).  nodes() lists loop nodes, then own nodes.
    IMeshNodeLoopFamily* makeFamily(int id, const std::vector<PlacedPoint>& loop,
                                    const std::vector<PlacedPoint>& own = {})
    {
        std::vector<int> ids;
        std::vector<double> xyz;
        for (size_t k = 0; k < loop.size(); ++k) {
            ids.push_back(static_cast<int>(k) + 1);
            xyz.insert(xyz.end(), loop[k].xyz.begin(), loop[k].xyz.end());
        }
        const int count = static_cast<int>(loop.size());
        m_pzFamily = factory().createMeshNodeLoopFamily(id, 1, &count, ids.data(), xyz.data(), 0, 1.0);
        if (!m_pzFamily)
            return nullptr;
        m_zNodes.assign(static_cast<size_t>(m_pzFamily->queryNumNodes()), nullptr);
        m_zNodes.resize(static_cast<size_t>(m_pzFamily->getNodes(m_zNodes.data())));
        for (const PlacedPoint& p : own)
            m_zNodes.push_back(m_pzFamily->createNodeAtPoint(p.xyz.data()));
        auto* owner = dynamic_cast<IMeshGeometry*>(m_pzFamily);
        for (size_t k = 0; k < m_zNodes.size(); ++k) {
            const PlacedPoint& p = k < loop.size() ? loop[k] : own[k - loop.size()];
            m_zNodes[k]->setParametricLocation(owner, p.uv[0], p.uv[1]);
        }
        return m_pzFamily;
    }

    IElement* triangle(int a, int b, int c)
    {
        INode* corners[3] = {m_zNodes[static_cast<size_t>(a)], m_zNodes[static_cast<size_t>(b)],
                             m_zNodes[static_cast<size_t>(c)]};
        return m_pzFamily->createTria(corners, 0);
    }

    // The triangles of the family as node positions (indices into nodes()).
    std::vector<std::vector<int>> triangles()
    {
        std::vector<IElement*> elements(static_cast<size_t>(m_pzFamily->queryNumElements()));
        elements.resize(static_cast<size_t>(m_pzFamily->getElements(elements.data())));
        std::vector<std::vector<int>> out;
        for (IElement* element : elements) {
            std::vector<int> corners;
            for (INode* node : element->queryNodeVector())
                for (size_t k = 0; k < m_zNodes.size(); ++k)
                    if (m_zNodes[k] == node)
                        corners.push_back(static_cast<int>(k));
            out.push_back(corners);
        }
        return out;
    }

    const std::vector<INode*>& nodes() const { return m_zNodes; }

    IMeshNodeLoopFamily* m_pzFamily = nullptr;
    std::vector<INode*> m_zNodes;
};

}  // namespace nlmesher

#endif
