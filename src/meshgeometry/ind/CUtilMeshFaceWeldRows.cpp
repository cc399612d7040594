// Weld rows of a face as loops of a planar generator: the rows along the
// face's weld edges, their records, and the loop made of a record or a row.
#include <algorithm>
#include <set>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "mutPolygonOrientation.h"
#include "qorNodeLocation.h"
#include "qorRunState.h"

namespace {

bool isClosedRow(const std::vector<INode*>& row) { return row.size() > 2 && row.front() == row.back(); }

// The (u,v) of every node on the face; false when a node has none.
bool readWeldRowUV(IMeshFace* face, const std::vector<INode*>& nodes, int n, std::vector<double>& u,
                   std::vector<double>& v)
{
    u.assign(static_cast<size_t>(n), 0.0);
    v.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        if (node == nullptr || !get2dLocationUV(node, face, u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]))
            return false;
    }
    return true;
}

}  // namespace

// One row per face edge with weld rows, each edge once (an edge that bounds
// the face twice gives one row), in the face's edge order.
int CUtilMeshFace::collectWeldRows(IMeshFace* face, std::vector<std::vector<INode*>>& rows)
{
    rows.clear();
    if (face == nullptr || !face->hasWeldRows())
        return 0;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::set<IMeshEdge*> seen;
    std::vector<INode*> chain;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || !edge->hasHostElementSize() || !seen.insert(edge).second)
            continue;
        chain.clear();
        edge->queryNodeChain(chain);
        chain.erase(std::remove(chain.begin(), chain.end(), nullptr), chain.end());
        if (chain.size() < 2)
            continue;
        rows.push_back(chain);
    }
    return static_cast<int>(rows.size());
}

// A record closes its row: an open row of n nodes walked there and back to
// its first node (2n - 1 nodes), a closed row as it is.  Dropping a record's
// last node gives the loop.
int CUtilMeshFace::buildWeldRowRecords(IMeshFace* face, std::vector<std::vector<INode*>>& records)
{
    records.clear();
    std::vector<std::vector<INode*>> rows;
    collectWeldRows(face, rows);
    records.reserve(rows.size());
    for (std::vector<INode*>& row : rows) {
        if (!isClosedRow(row))
            row.insert(row.end(), row.rbegin() + 1, row.rend());
        records.push_back(std::move(row));
    }
    return static_cast<int>(records.size());
}

int CUtilMeshFace::prepareWeldRowLoop(IMeshFace* face, int& count, std::vector<INode*>& nodes,
                                      std::vector<double>& u, std::vector<double>& v, std::vector<double>& spacings)
{
    try {
        if (face == nullptr)
            return 1;
        int n = std::clamp(count, 0, static_cast<int>(nodes.size()));
        nodes.resize(static_cast<size_t>(n));
        if (qorRunState::getConstantSwitch() == 1) {
            // A record: its last node closes the loop.
            n = std::max(n - 1, 0);
            nodes.resize(static_cast<size_t>(n));
        } else if (isClosedRow(nodes)) {
            // A closed row is a loop already: walking it back would pass its
            // first node twice.
            --n;
            nodes.pop_back();
        } else if (n > 1) {
            // There and back: the row, then its inner nodes in reverse.
            nodes.insert(nodes.end(), nodes.rbegin() + 1, nodes.rend() - 1);
            n = 2 * n - 2;
        } else {
            n = 0;
            nodes.clear();
        }
        count = n;
        if (n < 1)
            return 0;
        if (!readWeldRowUV(face, nodes, n, u, v))
            return 1;
        if (!mutIsPolygonCCW(n, u.data(), v.data())) {
            std::reverse(nodes.begin() + 1, nodes.end());
            if (!readWeldRowUV(face, nodes, n, u, v))
                return 1;
        }
        double size = 0.0;
        face->queryElementSize(&size);
        spacings.assign(static_cast<size_t>(n), size);
        return 0;
    } catch (...) {
        return 1;
    }
}
