// Face utilities of the surface meshers' planar stage: the parameter area
// of a face, the coverage exemption and the spot-weld test of the
// store-back, and the steps that mesh a decomposed face through its blocks.
#include "CUtilMeshFace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "IElement.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorNodeLocation.h"
#include "qorEnvSwitches.h"
#include "qorOptionCache.h"
#include "qorServices.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

double CUtilMeshFace::queryParameterArea(IMeshFace* face)
{
    if (face == nullptr)
        return 0.0;
    ITriangleMap* map = face->getLoadedTriangleMap();
    double area = 0.0;
    if (map == nullptr || map->Compute2DArea(&area) != 0)
        return 0.0;
    return area;
}

bool CUtilMeshFace::isCoverageExempt(IMeshFace* /*face*/) { return false; }

bool CUtilMeshFace::hasSpotWelds(IMeshFace* face)
{
    return face != nullptr && face->queryNumInteriorHardPoints() > 0;
}

// A face becomes a strip in host patch mode through the strip-face mark of
// the narrow-strip detection; no other record of a face or host answer marks
// one, so no unmarked face is a candidate.
bool CUtilMeshFace::isPatchStripCandidate(IMeshFace* /*face*/) { return false; }

// A block's edge controls are read over its own loops, as a face's are.
bool CUtilMeshFace::getVirtualFaceEdgeControlKind(IMeshFace* face, int* kind)
{
    if (kind == nullptr)
        return false;
    *kind = 0;
    if (face == nullptr)
        return false;
    return getEdgeControlKind(face, kind);
}

namespace {

std::vector<IMeshFace*> blocksOf(IMeshFace* face)
{
    std::vector<IMeshFace*> blocks(static_cast<size_t>(std::max(face->queryNumVirtualFaces(), 0)), nullptr);
    if (!blocks.empty())
        blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0,
                                                     static_cast<int>(blocks.size()))));
    return blocks;
}

// A block's first loop is its outer one (the walk that traced it); it must
// have edges.
bool hasOuterLoop(IMeshFace* block)
{
    const int n = block->queryNumLoops();
    if (n <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(block->getLoops(loops.data()), 0, n);
    return got > 0 && loops.front() != nullptr && loops.front()->queryNumEdges() > 0;
}

// The parameter area of a block with holes (a ring around a hole or the
// remainder around boxes): its largest loop less the others, each loop the
// polygon of its mesh nodes; NaN when a loop has fewer than three.
double blockWithHolesArea2D(IMeshFace* block)
{
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(block->queryNumLoops(), 0)), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<size_t>(std::clamp(block->getLoops(loops.data()), 0, static_cast<int>(loops.size()))));
    std::vector<double> uv, u, v;
    double largest = 0.0, sum = 0.0;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        uv.clear();
        const int n = loop->getLoopPoints(1, nullptr, &uv, nullptr);
        if (n < 3 || uv.size() < 2 * static_cast<size_t>(n))
            return std::numeric_limits<double>::quiet_NaN();
        u.resize(static_cast<size_t>(n));
        v.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            u[static_cast<size_t>(i)] = uv[2 * static_cast<size_t>(i)];
            v[static_cast<size_t>(i)] = uv[2 * static_cast<size_t>(i) + 1];
        }
        const double a = std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u.data(), v.data(), 1));
        largest = std::max(largest, a);
        sum += a;
    }
    return largest - (sum - largest);
}

// The blocks' parameter areas may differ from the face's by this share
// (the loops of both are the same discretised boundary).
constexpr double kBlockAreaShare = 0.01;

// Room for the nodes of any surface element (a second-order quadrilateral
// has nine).
constexpr int kMaxElementNodes = 9;

}  // namespace

int CUtilMeshFace::checkVirtualFaces(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        if (blocks.empty())
            return 1;
        double sum = 0.0;
        for (IMeshFace* block : blocks) {
            if (block == nullptr || !hasOuterLoop(block))
                return 1;
            // The single-loop area answers nothing for a block with holes.
            const double area = block->queryNumLoops() >= 2 ? blockWithHolesArea2D(block)
                                                            : computeVirtualFaceArea2D(block, nullptr);
            if (!std::isfinite(area))
                return 1;
            sum += std::fabs(area);
        }
        // A periodic face's parameter plane is cut at its seam: its blocks'
        // areas are not compared with the loops'.
        IFace* geometry = face->queryGeomFace();
        if ((geometry != nullptr && geometry->isCylindrical() == 1) || face->isCylindricalAnalytic())
            return 0;
        const double whole = std::fabs(computeLoopsSignedArea2D(face));
        if (!std::isfinite(whole) || !(whole > 0.0))
            return 1;
        return std::fabs(sum - whole) <= kBlockAreaShare * whole ? 0 : 1;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

// The blocks' elements and nodes are made in the face already; the nodes of
// the split edges between them go to the face.
int CUtilMeshFace::joinVirtualFaceMeshes(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    // A block stores its new nodes' (u, v) under itself; the blocks share
    // the face's parameter plane, so the face takes the same pair.
    try {
        IMeshGeometry* faceKey = dynamic_cast<IMeshGeometry*>(face);
        std::vector<IElement*> elements;
        INode* nodes[kMaxElementNodes];
        for (IMeshFace* block : blocksOf(face)) {
            IMeshGeometry* blockKey = dynamic_cast<IMeshGeometry*>(block);
            if (blockKey == nullptr || faceKey == nullptr)
                continue;
            elements.assign(static_cast<size_t>(std::max(block->queryNumElements(), 0)), nullptr);
            if (!elements.empty())
                elements.resize(static_cast<size_t>(
                    std::clamp(block->getElements(elements.data()), 0, static_cast<int>(elements.size()))));
            double uv[2] = {0.0, 0.0};
            for (IElement* element : elements) {
                if (element == nullptr || element->queryNumNodes() > kMaxElementNodes)
                    continue;
                const int n = std::clamp(element->queryNodes(nodes), 0, kMaxElementNodes);
                for (int j = 0; j < n; ++j) {
                    INode* node = nodes[j];
                    if (node != nullptr && !node->findStoredParametricLocation(faceKey, uv) &&
                        node->findStoredParametricLocation(blockKey, uv))
                        node->setParametricLocation(faceKey, uv);
                }
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
    return adoptVirtualSeamNodes(face);
}

namespace {

// A first-order element of a joined block mesh runs counter-clockwise in
// the face's (u, v) with every corner turning left (a flat or reflex
// corner, a fold or an unplaced node is not sound).  Other elements pass.
bool isSoundInFacePlane(IMeshFace* face, IElement* element)
{
    INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
    const int k = element->queryNumKeyNodes();
    if (k != 3 && k != 4)
        return true;
    if (element->queryKeyNodes(nodes) != k)
        return false;
    double uv[4][2];
    for (int j = 0; j < k; ++j)
        if (nodes[j] == nullptr || !get2dLocation(nodes[j], face, uv[j]) || !std::isfinite(uv[j][0]) ||
            !std::isfinite(uv[j][1]))
            return false;
    for (int j = 0; j < k; ++j) {
        const double* p = uv[(j + k - 1) % k];
        const double* c = uv[j];
        const double* q = uv[(j + 1) % k];
        const double cross = (c[0] - p[0]) * (q[1] - c[1]) - (c[1] - p[1]) * (q[0] - c[0]);
        if (!(cross > 0.0))
            return false;
    }
    return true;
}

// Whether the host asked for quadrilaterals only.  With the multiblock
// option the effective option drops to quad-dominant; a block mesh holding
// triangles then stands back for the whole face's mesh, which the quad
// improvement can keep all quadrilateral.
bool hostAsksQuadOnly()
{
    if (qorOptionCache::getEffectiveQuadOnlyOption() > 0)
        return true;
    TYX::CaeQor::IMeshOptionsSupport* support = qorServices::getMeshOptionsSupport();
    int option = support != nullptr ? support->queryQuadOnlyOption() : 0;
    if (option == 0)
        option = qorEnvAllQuad();
    return option == 1;
}

// The turn at each corner of the element's (u, v) polygon; false when a
// node has no finite position on the face.
bool cornerTurns(IMeshFace* face, INode* const* nodes, int k, double (*uv)[2], double* turn)
{
    for (int j = 0; j < k; ++j)
        if (nodes[j] == nullptr || !get2dLocation(nodes[j], face, uv[j]) || !std::isfinite(uv[j][0]) ||
            !std::isfinite(uv[j][1]))
            return false;
    for (int j = 0; j < k; ++j) {
        const double* p = uv[(j + k - 1) % k];
        const double* c = uv[j];
        const double* q = uv[(j + 1) % k];
        turn[j] = (c[0] - p[0]) * (q[1] - c[1]) - (c[1] - p[1]) * (q[0] - c[0]);
    }
    return true;
}

// A quadrilateral of a block mesh with one flat or reflex corner and three
// that turn left is two sound triangles split at that corner.  Blocks are
// stored without the quad improvement whole faces get, so the planar
// generator's occasional flat corner reaches the face as it was made.
// Quad-dominant meshes only; first-order elements only.
void splitFlatCorneredQuads(IMeshFace* face, const std::vector<IMeshFace*>& blocks)
{
    if (hostAsksQuadOnly())
        return;
    std::vector<IElement*> elements;
    std::vector<IElement*> bad;
    for (IMeshFace* block : blocks) {
        if (block == nullptr)
            continue;
        elements.assign(static_cast<size_t>(std::max(block->queryNumElements(), 0)), nullptr);
        if (elements.empty())
            continue;
        elements.resize(static_cast<size_t>(
            std::clamp(block->getElements(elements.data()), 0, static_cast<int>(elements.size()))));
        bad.clear();
        for (IElement* element : elements) {
            INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            double uv[4][2];
            double turn[4];
            if (element == nullptr || element->queryNumNodes() != 4 || element->queryKeyNodes(nodes) != 4 ||
                !cornerTurns(face, nodes, 4, uv, turn))
                continue;
            int left = 0;
            for (int j = 0; j < 4; ++j)
                left += turn[j] > 0.0 ? 1 : 0;
            if (left == 3)
                bad.push_back(element);
        }
        for (IElement* element : bad) {
            INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            double uv[4][2];
            double turn[4];
            if (element->queryKeyNodes(nodes) != 4 || !cornerTurns(face, nodes, 4, uv, turn))
                continue;
            int j = 0;
            while (j < 4 && turn[j] > 0.0)
                ++j;
            INode* first[3] = {nodes[j], nodes[(j + 1) % 4], nodes[(j + 2) % 4]};
            INode* second[3] = {nodes[j], nodes[(j + 2) % 4], nodes[(j + 3) % 4]};
            double uvFirst[3][2];
            double uvSecond[3][2];
            double turnFirst[3];
            double turnSecond[3];
            if (!cornerTurns(face, first, 3, uvFirst, turnFirst) || !cornerTurns(face, second, 3, uvSecond, turnSecond))
                continue;
            bool sound = true;
            for (int t = 0; t < 3; ++t)
                sound = sound && turnFirst[t] > 0.0 && turnSecond[t] > 0.0;
            if (!sound || block->deleteElement(element) != 0)
                continue;
            if (block->addTria(first, true) == nullptr || block->addTria(second, true) == nullptr)
                throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        }
    }
}

}  // namespace

int CUtilMeshFace::finishVirtualFaceMesh(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        splitFlatCorneredQuads(face, blocksOf(face));
        std::vector<IElement*> elements(static_cast<size_t>(std::max(face->queryNumElements(), 0)), nullptr);
        if (elements.empty())
            return 1;
        elements.resize(static_cast<size_t>(
            std::clamp(face->getElements(elements.data()), 0, static_cast<int>(elements.size()))));
        std::unordered_set<IElement*> owned(elements.begin(), elements.end());
        if (owned.size() != elements.size())
            return 1;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(face->queryNumNodes(), 0)), nullptr);
        if (!nodes.empty())
            nodes.resize(static_cast<size_t>(
                std::clamp(face->getNodes(nodes.data()), 0, static_cast<int>(nodes.size()))));
        std::unordered_set<INode*> ownedNodes(nodes.begin(), nodes.end());
        if (ownedNodes.size() != nodes.size())
            return 1;
        // A block mesh whose nodes could not be placed, or whose elements
        // fold over in the face's plane, is no mesh to hand back.
        for (INode* node : nodes) {
            if (node == nullptr)
                continue;
            const std::array<double, 3> p = node->queryCoordinates();
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) ||
                std::fabs(p[0]) == std::numeric_limits<double>::max() ||
                std::fabs(p[1]) == std::numeric_limits<double>::max() ||
                std::fabs(p[2]) == std::numeric_limits<double>::max())
                return 1;
        }
        const bool quadOnly = hostAsksQuadOnly();
        for (IElement* element : elements) {
            if (element != nullptr && !isSoundInFacePlane(face, element))
                return 1;
            if (element != nullptr && quadOnly && element->queryNumKeyNodes() == 3)
                return 1;
        }
        std::vector<IElement*> blockElements;
        std::vector<INode*> blockNodes;
        for (IMeshFace* block : blocksOf(face)) {
            if (block == nullptr)
                continue;
            blockElements.assign(static_cast<size_t>(std::max(block->queryNumElements(), 0)), nullptr);
            if (!blockElements.empty())
                blockElements.resize(static_cast<size_t>(std::clamp(block->getElements(blockElements.data()), 0,
                                                                    static_cast<int>(blockElements.size()))));
            for (IElement* element : blockElements)
                if (element != nullptr && owned.count(element) == 0)
                    return 1;
            blockNodes.assign(static_cast<size_t>(std::max(block->queryNumNodes(), 0)), nullptr);
            if (!blockNodes.empty())
                blockNodes.resize(static_cast<size_t>(std::clamp(block->getNodes(blockNodes.data()), 0,
                                                                 static_cast<int>(blockNodes.size()))));
            for (INode* node : blockNodes)
                if (node != nullptr && ownedNodes.count(node) == 0)
                    return 1;
        }
        face->setMeshState(0);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}
