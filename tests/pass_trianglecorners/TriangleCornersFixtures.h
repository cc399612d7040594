// Shared set-up of the triangle row corner tests: a loop paver over a loop
// given as points, the node list with the loop nodes first (kind 7, as the
// row pass receives it), corner records filled for loop indices, and corner
// points at a chosen angle.
#ifndef TRIANGLE_CORNERS_FIXTURES_H
#define TRIANGLE_CORNERS_FIXTURES_H

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Mesh2DRecords.h"
#include "pass_loopobj.h"
#include "pass_trianglerow.h"

namespace tricorner {

constexpr double kPi = 3.14159265358979323846;

struct LoopPoint {
    double u;
    double v;
};

struct PaverDeleter {
    void operator()(CPassLoopPaverObj* paver) const { deleteLoopPaver(paver); }
};
using PaverPtr = std::unique_ptr<CPassLoopPaverObj, PaverDeleter>;

// A paver over the loop (ids 1, 2, ... in order), every node of the given
// size, new ids from firstNewId.
inline PaverPtr makePaver(const std::vector<LoopPoint>& points, double size = 1.0, int firstNewId = 100)
{
    std::vector<int32_t> ids;
    std::vector<double> u, v, w;
    for (size_t i = 0; i < points.size(); ++i) {
        ids.push_back(static_cast<int32_t>(i + 1));
        u.push_back(points[i].u);
        v.push_back(points[i].v);
        w.push_back(size);
    }
    PaverPtr paver(createLoopPaver(static_cast<int>(points.size()), ids.data(), u.data(), v.data(), w.data()));
    if (paver)
        paver->setNextNodeId(firstNewId);
    return paver;
}

// The node list of a row: the loop nodes first, registered with the paver.
inline PaveNodeList loopNodeList(CPassLoopPaverObj* paver)
{
    PaveNodeList nodes;
    for (int i = 0; i < paver->m_nNodes; ++i) {
        MeshNode2D record;
        record.id = paver->m_NodeIds[i];
        record.tag = 7;
        record.u = paver->m_U[i];
        record.v = paver->m_V[i];
        record.size = paver->m_W[i];
        paver->addNodeRecord(record, 0, nodes);
    }
    return nodes;
}

// Appends a new node record (kind 0) registered with the paver.
inline void appendNewNode(CPassLoopPaverObj* paver, PaveNodeList& nodes, int id, double u, double v,
                          double size = 1.0)
{
    MeshNode2D record;
    record.id = id;
    record.u = u;
    record.v = v;
    record.size = size;
    paver->addNodeRecord(record, 0, nodes);
}

inline PaveCornerRecord filledCorner(CPassLoopPaverObj* paver, int p, int i, int q)
{
    PaveCornerRecord record;
    EXPECT_EQ(0, fillPaveCorner(p, i, q, paver, &record));
    return record;
}

// Corner record at (0, 0) whose next node lies at (1, 0) and previous node
// at the given angle (degrees, counter-clockwise from the next node), so that
// the corner's angle on the row side is that angle.
inline PaveCornerRecord cornerAtAngle(double degrees, double size = 1.0)
{
    PaveCornerRecord record;
    const double a = degrees * kPi / 180.0;
    setPaveNodeItem(&record.prevNode, 1, std::cos(a), std::sin(a), size);
    setPaveNodeItem(&record.node, 2, 0.0, 0.0, size);
    setPaveNodeItem(&record.nextNode, 3, 1.0, 0.0, size);
    record.nodeClass = 6;
    return record;
}

inline PaveNodeItem nodeItem(int id, double u, double v, double size = 1.0)
{
    PaveNodeItem item;
    setPaveNodeItem(&item, id, u, v, size);
    return item;
}

inline MeshElement2D triangleElement(int id, int a, int b, int c)
{
    MeshElement2D element;
    element.id = id;
    element.nodeCount = 3;
    element.nodes[0] = a;
    element.nodes[1] = b;
    element.nodes[2] = c;
    element.kind = 0;
    return element;
}

inline void expectTriangleIds(const PaveTriangleItem& item, int a, int b, int c)
{
    EXPECT_EQ(a, item.nodes[0].id);
    EXPECT_EQ(b, item.nodes[1].id);
    EXPECT_EQ(c, item.nodes[2].id);
}

}  // namespace tricorner

#endif
