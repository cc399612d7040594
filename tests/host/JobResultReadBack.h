// Reads back the nodes and elements an acoustic job left in the mesh
// database, into arrays sized from the counts its run reported.  Each array
// gets one spare entry while it is queried: an empty array still has an
// address, and the spare entry shows that nothing was written past the
// counts.
#ifndef QORHOST_JOBRESULTREADBACK_H
#define QORHOST_JOBRESULTREADBACK_H

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace qorhost {

template <class QueryNodes, class QueryElements>
void readBackJobResult(int numNodes, int numTriangles, int numQuadrilaterals, std::vector<int>& nodeIds,
                       std::vector<double>& xyz, std::vector<int>& triangles, std::vector<int>& quadrilaterals,
                       QueryNodes queryNodes, QueryElements queryElements)
{
    nodeIds.assign(static_cast<std::size_t>(numNodes > 0 ? numNodes : 0), 0);
    xyz.assign(3 * nodeIds.size(), 0.0);
    triangles.assign(static_cast<std::size_t>(3 * (numTriangles > 0 ? numTriangles : 0)), 0);
    quadrilaterals.assign(static_cast<std::size_t>(4 * (numQuadrilaterals > 0 ? numQuadrilaterals : 0)), 0);
    nodeIds.push_back(-7);
    xyz.push_back(-7.0);
    triangles.push_back(-7);
    quadrilaterals.push_back(-7);
    EXPECT_EQ(queryNodes(nodeIds.data(), xyz.data()), 0);
    EXPECT_EQ(queryElements(triangles.data(), quadrilaterals.data()), 0);
    EXPECT_EQ(nodeIds.back(), -7);
    EXPECT_EQ(xyz.back(), -7.0);
    EXPECT_EQ(triangles.back(), -7);
    EXPECT_EQ(quadrilaterals.back(), -7);
    nodeIds.pop_back();
    xyz.pop_back();
    triangles.pop_back();
    quadrilaterals.pop_back();
}

}  // namespace qorhost

#endif
