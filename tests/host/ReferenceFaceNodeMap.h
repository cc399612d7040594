// A triangle map that answers only the parameter-plane positions of a
// reference face's facet nodes, found by node id (seam nodes twice): enough
// for a face whose edge uses build their (u, v) curves.
#ifndef REFERENCE_FACE_NODE_MAP_H
#define REFERENCE_FACE_NODE_MAP_H

#include <vector>

#include "ReferenceGeometry.h"
#include "TriangleMapDoubles.h"

struct ReferenceFaceNodeMap : EmptyTriangleMap {
    explicit ReferenceFaceNodeMap(const qorhost::ReferenceGeometry::Face& face) : m_zFace(face) {}
    int GetNumNodes() override { return static_cast<int>(m_zFace.nodes.size()); }
    void SetTargetSize(double) override {}
    int FindNodes3d(int nodeId, const double*, int* matches) override
    {
        int k = 0;
        for (size_t i = 0; i < m_zFace.nodes.size() && k < 20; ++i)
            if (m_zFace.nodes[i] == nodeId)
                matches[k++] = static_cast<int>(i);
        return k;
    }
    void GetNodeIds(int, std::vector<int>& out) override { out = m_zFace.nodes; }
    void GetNodeParam(int node, double* out) override
    {
        out[0] = m_zFace.uv[static_cast<size_t>(node)][0];
        out[1] = m_zFace.uv[static_cast<size_t>(node)][1];
    }
    const qorhost::ReferenceGeometry::Face m_zFace;
};

#endif
