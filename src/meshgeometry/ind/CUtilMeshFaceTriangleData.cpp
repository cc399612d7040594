// Triangle data of a face mesh (plain arrays of nodes and corner
// triangles), the triangle map built over it, and the face's element table.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "TriMapFacade.h"
#include "qorNodeLocation.h"
#include "qorRunState.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Flattens a face's mesh into arrays of node labels, positions, parameter points and corner
// triangles, and can build a triangle map from them and hand it to the face. One internal routine
// does the gathering: ordinary nodes first, then elements cut into triangles, then slave nodes
// appended where a seam is opened. Triangles name nodes by label, not by array position. Two entry
// points insist on a frozen face, while the one that builds the map over the current mesh does
// not. The element table is independent of all this and reads the elements directly.
bool isMidOrDropped(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }

// The triangle data of a frozen face; false when an element cannot be
// taken (the arrays then hold what was written before).
bool triangulateFace(IMeshFace* face, std::vector<int>& nodeIds, std::vector<double>& points,
                     std::vector<double>& uv, int& numTriangles, std::vector<int>& triangles)
{
    // Stays 0 until everything has succeeded, so a failed run reports no triangles even if the
    // arrays have already grown.
    numTriangles = 0;
    try {
        // Face nodes other than slave copies and mid-nodes.
        const int nAll = face->queryNumAllNodes();
        std::vector<INode*> nodes(static_cast<size_t>(std::max(nAll, 0)), nullptr);
        // Clamping the returned count keeps the list within the room allotted and copes with a
        // negative result.
        nodes.resize(static_cast<size_t>(std::clamp(face->getAllNodes(nodes.data()), 0, std::max(nAll, 0))));
        int nSlaves = 0;
        for (INode* node : nodes) {
            if (!node)
                continue;
            INode* master = node->queryMasterScarNode();
            // A node also drops out when its master is a mid-node. Testing this before the slave
            // count means only corner slaves can trigger the seam step below.
            if (isMidOrDropped(node) || (master && isMidOrDropped(master)))
                continue;
            if (master) {
                ++nSlaves;
                continue;
            }
            // The three arrays grow in step, by one label, three coordinates and two parameters
            // per node, so position i means the same node in each.
            nodeIds.push_back(node->queryLabel());
            const std::array<double, 3> p = node->queryCoordinates();
            points.insert(points.end(), p.begin(), p.end());
            double at[2] = {0.0, 0.0};
            get2dLocation(node, face, at);
            uv.push_back(at[0]);
            uv.push_back(at[1]);
        }

        // Corner triangles of the elements; quadrilaterals split in two.
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        std::vector<INode*> corners;
        corners.reserve(3 * 2 * elements.size());
        for (IElement* element : elements) {
            if (!element)
                continue;
            const ElementNodeList& list = element->queryNodeVector();
            const size_t n = list.size();
            if (n == 3 || n == 6) {
                // Corners and mid-nodes are taken to alternate: six nodes give a step of 2 and
                // corners 0, 2 and 4, while three nodes give a step of 1.
                const size_t step = n / 3;
                for (size_t k = 0; k < 3; ++k)
                    corners.push_back(list[k * step]);
            } else if (n == 4 || n == 8) {
                const size_t step = n / 4;
                INode* c[4];
                double quad[12];
                for (size_t k = 0; k < 4; ++k) {
                    c[k] = list[k * step];
                    // A missing quadrilateral corner abandons the whole face, since its
                    // coordinates are needed to choose the diagonal. A missing triangle corner is
                    // kept and later becomes -1.
                    if (!c[k])
                        throw 1;
                    c[k]->queryCoordinates(quad + 3 * k);
                }
                int32_t split[2] = {0, 2};
                chooseQuadSplitDiagonal(quad, split);
                // Either end identifies the diagonal, so 0 or 2 means 0-2 and anything else means
                // 1-3.
                const bool diagonal02 = split[0] == 0 || split[0] == 2;
                // Both rows keep the quadrilateral's own winding: diagonal 0-2 gives triangles
                // 0-1-2 and 2-3-0, diagonal 1-3 gives 1-2-3 and 3-0-1.
                const int order[2][6] = {{0, 1, 2, 2, 3, 0}, {1, 2, 3, 3, 0, 1}};
                for (int k : order[diagonal02 ? 0 : 1])
                    corners.push_back(c[k]);
            } else {
                // Any other node count rejects the face as a whole rather than leaving a hole in
                // its triangles.
                throw 1;
            }
        }
        const int nTriangles = static_cast<int>(corners.size() / 3);

        // A seam-cut face is opened along its seam: the slave nodes go last.
        if (nSlaves > 0) {
            CUtilMeshFace::SeamNodePairs pairs;
            CUtilMeshFace::getSeamMasterNodePairs(face, pairs);
            if (!pairs.empty()) {
                // One entry per distinct master node at most.
                const size_t room = 2 * pairs.size();
                std::vector<int> slaveIds(room);
                std::vector<double> slaveUv(2 * room);
                std::vector<double> slavePoints(3 * room);
                int* idCursor = slaveIds.data();
                double* uvCursor = slaveUv.data();
                double* pointCursor = slavePoints.data();
                // Runs while the corners are still node pointers, so corners it replaces are
                // reflected in the labels taken afterwards. The cursors advance past what was
                // written.
                CUtilMeshFace::cutTrianglesAlongSeam(face, nTriangles, corners.data(), pairs, idCursor, uvCursor, pointCursor);
                // The label cursor alone gives the number of added nodes; the other arrays are cut
                // to match, so 3 labels bring 6 parameters and 9 coordinates.
                const size_t written = static_cast<size_t>(idCursor - slaveIds.data());
                nodeIds.insert(nodeIds.end(), slaveIds.begin(), slaveIds.begin() + static_cast<ptrdiff_t>(written));
                uv.insert(uv.end(), slaveUv.begin(), slaveUv.begin() + static_cast<ptrdiff_t>(2 * written));
                points.insert(points.end(), slavePoints.begin(),
                              slavePoints.begin() + static_cast<ptrdiff_t>(3 * written));
            }
        }

        triangles.reserve(triangles.size() + corners.size());
        for (INode* corner : corners)
            triangles.push_back(corner ? corner->queryLabel() : -1);
        numTriangles = nTriangles;
        return true;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return false;
    }
}

}  // namespace

int CUtilMeshFace::getTriangulatedMesh(IMeshFace* face, std::vector<int>& nodeIds, std::vector<double>& points,
                                       std::vector<double>& uv, int& numTriangles, std::vector<int>& triangles)
{
    if (!face || !face->isFrozen())
        return 1;
    if (!triangulateFace(face, nodeIds, points, uv, numTriangles, triangles))
        return 1;
    // Success returns the element count, not the triangle count: ten quadrilaterals return 10
    // while numTriangles is 20.
    return face->queryNumElements();
}

int CUtilMeshFace::buildTriangleMapFromMesh(IMeshFace* face)
{
    // A null or unfrozen face is not an error here: it returns 0 and its map is left alone.
    if (!face || !face->isFrozen())
        return 0;
    return buildTriangleMapOverCurrentMesh(face);
}

int CUtilMeshFace::buildTriangleMapOverCurrentMesh(IMeshFace* face)
{
    if (!face)
        return 0;
    try {
        std::vector<int> nodeIds;
        std::vector<double> points;
        std::vector<double> uv;
        std::vector<int> triangles;
        int numTriangles = 0;
        // A mesh that could not be taken whole gives no map: the face keeps
        // the one it has.
        if (!triangulateFace(face, nodeIds, points, uv, numTriangles, triangles))
            return 1;
        const int numNodes = static_cast<int>(nodeIds.size());
        TriMapFacade* map = new TriMapFacade(face->queryAppId(), numNodes, nodeIds.data(), points.data(), uv.data(),
                                             numTriangles, triangles.data());
        // The face receives the map before the sizes are filled in; the same pointer is used for
        // that below.
        face->setTriangleMap(map);

        // Vertices without a size value take their node's second size,
        // raised to the run's face target size.
        const double target = qorRunState::getFaceTargetSize();
        // Asking whether a workspace exists first avoids requesting one when there is none; the
        // node lookup then yields null.
        CFeWorkSpace* workspace = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
        for (int i = 0; i < numNodes; ++i) {
            // Starting at 0 makes a read that writes nothing count as having no size value.
            // Positive stored values are kept.
            double stored = 0.0;
            map->GetNodeValues(i, 2, &stored);
            if (stored > 0.0)
                continue;
            INode* pzNode = workspace ? workspace->findNode(nodeIds[static_cast<size_t>(i)]) : nullptr;
            ERROR_ASSERT(pzNode != 0);
            if (!pzNode)
                continue;
            double size = pzNode->querySecondSize();
            // The target is a lower bound: with a target of 5, a node size of 2 becomes 5 and one
            // of 8 stays 8. A target of 0 or less changes nothing.
            if (target > 0.0)
                size = std::max(size, target);
            map->SetNodeValues(i, 2, &size);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

// The caller provides the arrays, with room for one id, one kind and four labels per element,
// because nothing here checks their length.
int CUtilMeshFace::getElementTable(IMeshFace* face, int* ids, int* kinds, int* cornerLabels)
{
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    const bool secondOrder = face->queryElementOrder() == 2;
    int count = 0;
    for (IElement* element : elements) {
        const size_t at = static_cast<size_t>(count);
        // A null element still takes a row, with id and kind 0, so rows keep the order of the
        // element list.
        ids[at] = element ? element->queryId() : 0;
        kinds[at] = element ? element->queryNeutralType() : 0;
        int written = 0;
        if (element) {
            for (INode* node : element->queryNodeVector()) {
                // Each row is four labels wide, so a fifth would run into the next element's row.
                if (written == 4)
                    break;
                if (!node || (secondOrder && isMidOrDropped(node)))
                    continue;
                // Row 2 starts at label 8. A triangle fills three places and leaves the fourth as
                // the caller set it.
                cornerLabels[4 * at + static_cast<size_t>(written++)] = node->queryLabel();
            }
        }
        ++count;
    }
    return count;
}
