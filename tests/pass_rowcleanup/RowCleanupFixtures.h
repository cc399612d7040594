// A paved ring row for the clean-up tests: the old front is the square of
// side 2 with eight nodes (ids 1..8, counter-clockwise from the origin), the
// new front the square from 0.5 to 1.5 with eight nodes (ids 11..18), and
// eight quadrilaterals (ids 1..8) join them, element k over old edge k.
#ifndef QOR_TEST_ROW_CLEANUP_FIXTURES_H
#define QOR_TEST_ROW_CLEANUP_FIXTURES_H

#include <memory>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "NodeMap2D.h"
#include "pass_loopobj.h"

namespace rowcleanup {

// Builds the input of the clean-up calls as one consistent set: paver loop, new front, element
// list and node list use the same ids, and the node list copies its coordinates from the two
// loops. The constructor fills everything; a test then damages or extends the public members,
// hands them to the call it checks, and reads the outcome with frontIds and elementIds. frontMap
// copies the node list as it stands, so extra nodes have to be appended before it is called.
struct RingRow {
    std::unique_ptr<CPassLoopPaverObj> paver;
    CPassContourloop front;
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;

    explicit RingRow(double scale = 1.0, double shiftU = 0.0, double shiftV = 0.0)
    {
        const double ou[8] = {0, 1, 2, 2, 2, 1, 0, 0};
        const double ov[8] = {0, 0, 0, 1, 2, 2, 2, 1};
        const double iu[8] = {0.5, 1, 1.5, 1.5, 1.5, 1, 0.5, 0.5};
        const double iv[8] = {0.5, 0.5, 0.5, 1, 1.5, 1.5, 1.5, 1};
        paver = std::make_unique<CPassLoopPaverObj>();
        paver->m_nNodes = 8;
        paver->m_NodeIds.assign(80, 0);
        paver->m_U.assign(80, 0.0);
        paver->m_V.assign(80, 0.0);
        paver->m_W.assign(80, 0.0);
        // The storage exceeds the 8 nodes in use, and m_nNodes says how many entries count. A
        // repaired front can be longer than the first one: trading node 14 for the detour 3, 4, 5
        // gives 10 nodes.
        front.resize(40);
        front.m_nNodes = 8;
        front.m_nTag = 1;
        for (int k = 0; k < 8; ++k) {
            paver->m_NodeIds[k] = 1 + k;
            paver->m_U[k] = shiftU + scale * ou[k];
            paver->m_V[k] = shiftV + scale * ov[k];
            paver->m_W[k] = 0.5 * scale;
            front.m_NodeIds[k] = 11 + k;
            front.m_U[k] = shiftU + scale * iu[k];
            front.m_V[k] = shiftV + scale * iv[k];
            front.m_W[k] = 0.5 * scale;
        }
        for (int k = 0; k < 8; ++k) {
            MeshElement2D quad;
            quad.id = k + 1;
            quad.nodeCount = 4;
            // Along the old side, then back along the new one, which is counter-clockwise. The
            // modulo closes the ring: k = 7 gives 8, 1, 11, 18. Neighbouring elements thus share a
            // side between the fronts, such as 3-13, and a detour can step down and up along
            // those.
            quad.nodes[0] = 1 + k;
            quad.nodes[1] = 1 + (k + 1) % 8;
            quad.nodes[2] = 11 + (k + 1) % 8;
            quad.nodes[3] = 11 + k;
            quad.kind = 1;
            elements.push_back(quad);
        }
        for (int k = 0; k < 8; ++k) {
            MeshNode2D node;
            node.id = 1 + k;
            node.tag = 7;
            node.u = paver->m_U[k];
            node.v = paver->m_V[k];
            nodes.push_back(node);
        }
        for (int k = 0; k < 8; ++k) {
            MeshNode2D node;
            node.id = 11 + k;
            node.u = front.m_U[k];
            node.v = front.m_V[k];
            nodes.push_back(node);
        }
    }

    std::vector<int32_t> frontIds() const
    {
        // Entries past m_nNodes are spare storage, so the copy has to stop there.
        return std::vector<int32_t>(front.m_NodeIds.begin(), front.m_NodeIds.begin() + front.m_nNodes);
    }
    std::vector<int32_t> elementIds() const
    {
        std::vector<int32_t> ids;
        for (const MeshElement2D& e : elements)
            ids.push_back(e.id);
        return ids;
    }
    // Node map of both fronts with their coordinates.
    NodeMap2D frontMap() const
    {
        NodeMap2D map;
        for (const MeshNode2D& n : nodes) {
            Node2DRecord r;
            r.id = n.id;
            r.kind = 7;
            r.u = n.u;
            r.v = n.v;
            nodeMapInsert(&map, r);
        }
        return map;
    }
};

}  // namespace rowcleanup

#endif
