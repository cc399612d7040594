// Interior node and element transfer of a dependent face: the target face's
// triangle map over its boundary nodes, the same triangulation on the
// master's paired boundary nodes, every interior master node carried over by
// its barycentric position, every master element recreated through the node
// maps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <array>
#include <limits>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include "AElement.h"
#include "CUtilMeshFace.h"
#include "FreeMeshStrategyChooser.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "IqorSurfaceMesher.h"
#include "TriMapFacade.h"
#include "mutPointTriangle.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSeamElementTurn.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// Return codes of the steps below. Most are thrown as plain int and turned into the return value
// by a catch (int) in the calling method, so any new caller of a helper that throws them needs
// such a clause.
constexpr int kNodeNotCreated = 10;
constexpr int kFlattenFailed = 14;
constexpr int kMemory = 28;
constexpr int kUnmappedPoint = 32;
// A meshing mode as returned by getMeshingMode(), not a return code like the values above.
constexpr int kAdaptiveRemeshMode = 10;

// The cast gives null for a face that does not implement IMeshGeometry. mapMasterNodes then leaves
// out the parametric locations and still transfers the nodes.
IMeshGeometry* geometryOf(IMeshFace* face)
{
    return dynamic_cast<IMeshGeometry*>(face);
}

// Gives the face a flattening strategy when it has none; 14 when none can
// be had.
void ensureSpaceStrategy(IMeshFace* face)
{
    if (face->getSpaceStrategy() != nullptr)
        return;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // A missing factory, a missing chooser and a chooser without an answer all end in a null
    // strategy, so the one throw below covers the three cases.
    FreeMeshStrategyChooser* chooser = tools != nullptr ? tools->getSpaceStrategyChooser(0) : nullptr;
    ISpaceStrategy* strategy = chooser != nullptr ? chooser->chooseStrategy(face) : nullptr;
    if (strategy == nullptr)
        throw kFlattenFailed;
    face->setSpaceStrategy(strategy);
}

// The triangles of a map in its parameter plane, with a uniform grid over
// their boxes so that a point is tested against the few triangles near it.
// Candidates come in map order, so the first containing triangle is the
// same as in a walk over the whole map.
class TriangleLocator {
public:
    explicit TriangleLocator(ITriangleMap* map)
    {
        m_iTriangles = std::max(map->GetNumTriangles(), 0);
        const int points = std::max(map->GetNumNodes(), 0);
        // Negative counts were clamped to 0 above, so the array sizes stay valid. The corner
        // entries are later used as point indices without a check, so the map must number its
        // points from 0 up to GetNumNodes() - 1.
        m_aiCorners.assign(3 * static_cast<size_t>(m_iTriangles), 0);
        if (m_iTriangles > 0)
            map->GetTriangles(m_iTriangles, m_aiCorners.data());
        m_adUV.reserve(2 * static_cast<size_t>(points));
        map->GetParamCoords(points, m_adUV);
        // Pads with zeros when the map delivers fewer coordinates than it has points, so that uv()
        // stays within the array for every valid point index.
        m_adUV.resize(2 * static_cast<size_t>(points), 0.0);
        buildGrid();
    }

    int numTriangles() const { return m_iTriangles; }
    const int* corners(int t) const { return &m_aiCorners[3 * static_cast<size_t>(t)]; }
    const double* uv(int point) const { return &m_adUV[2 * static_cast<size_t>(point)]; }

    // The first triangle containing (u, v); else the one of smallest area
    // excess (earliest on ties), with inside false; -1 without triangles.
    int locate(const double* p, bool* inside) const
    {
        *inside = false;
        if (m_iTriangles == 0)
            return -1;
        const size_t cell = cellOf(p[0], p[1]);
        // cellOf() answers with the largest size_t when there is no grid or the point is not
        // finite. The comparison then fails and the full walk below does the whole search.
        if (cell < m_azCells.size()) {
            for (int t : m_azCells[cell]) {
                bool in = false;
                excess(t, p, &in);
                if (in) {
                    *inside = true;
                    return t;
                }
            }
        }
        // A miss in the cell is not final: the walk over all triangles may still find a containing
        // one, and it gathers the closest candidate for points outside the map.
        int best = -1;
        double smallest = 1000000.0;
        for (int t = 0; t < m_iTriangles; ++t) {
            bool in = false;
            const double e = excess(t, p, &in);
            if (in) {
                *inside = true;
                return t;
            }
            if (e < smallest) {
                smallest = e;
                best = t;
            }
        }
        // No triangle gets chosen if every excess is 1000000 or more, or not a number. Triangle 0
        // then stands in, so that a map with triangles always yields a usable index.
        return best >= 0 ? best : 0;
    }

private:
    double excess(int t, const double* p, bool* inside) const
    {
        // In the map's own unit (its extent 1): the area test's threshold
        // is meant for a part of size about 1, and below it any point whose
        // sub-areas stay under twice the triangle's counts as inside.  The
        // relative excess does not change with the unit.
        double triangle[9];
        // Shifts and scales the corners to the map's own extent. With u running from 5.000 to
        // 5.002 as the larger extent, m_dUnit is 500 and a corner at u = 5.001 becomes 0.5. The
        // point below must go through the same transform, or the areas would not be comparable.
        for (int k = 0; k < 3; ++k) {
            const double* q = uv(corners(t)[k]);
            triangle[3 * k] = (q[0] - m_adOrigin[0]) * m_dUnit;
            triangle[3 * k + 1] = (q[1] - m_adOrigin[1]) * m_dUnit;
            triangle[3 * k + 2] = 0.0;
        }
        const double point[3] = {(p[0] - m_adOrigin[0]) * m_dUnit, (p[1] - m_adOrigin[1]) * m_dUnit, 0.0};
        return mutPointInTriangleByAreas3D(point, triangle, inside);
    }

    // Sets the origin and unit for excess() first, then the cells for locate(). An early return
    // leaves m_azCells empty, which the search takes as a sign to walk all triangles.
    void buildGrid()
    {
        if (m_iTriangles == 0)
            return;
        m_adLow[0] = m_adLow[1] = std::numeric_limits<double>::max();
        double high[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
        // The box is taken over triangle corners, not over all points, so a point that no triangle
        // uses cannot stretch the grid.
        for (size_t i = 0; i < m_aiCorners.size(); ++i) {
            const double* q = uv(m_aiCorners[i]);
            for (int a = 0; a < 2; ++a) {
                m_adLow[a] = std::min(m_adLow[a], q[a]);
                high[a] = std::max(high[a], q[a]);
            }
        }
        // An infinite coordinate would make the cell size useless. The origin then stays at 0 and
        // the unit at 1.
        if (!std::isfinite(m_adLow[0]) || !std::isfinite(m_adLow[1]) || !std::isfinite(high[0]) ||
            !std::isfinite(high[1]))
            return;
        const double largest = std::max(high[0] - m_adLow[0], high[1] - m_adLow[1]);
        // One factor serves both axes, which keeps the triangles' shapes. An extent of zero, or
        // one so small that its reciprocal overflows, keeps the default unit of 1.
        if (largest > 0.0 && std::isfinite(1.0 / largest)) {
            m_adOrigin[0] = m_adLow[0];
            m_adOrigin[1] = m_adLow[1];
            m_dUnit = 1.0 / largest;
        }
        // The side is the root of the triangle count, which gives about as many cells as
        // triangles: 200 triangles make a 14 by 14 grid of 196 cells.
        m_iSide = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(m_iTriangles))));
        for (int a = 0; a < 2; ++a) {
            const double extent = high[a] - m_adLow[a];
            // A map without extent along an axis gets a cell size of 1 there, which keeps index()
            // from dividing by zero and puts everything into row or column 0.
            m_adCell[a] = extent > 0.0 ? extent / m_iSide : 1.0;
        }
        m_azCells.assign(static_cast<size_t>(m_iSide) * static_cast<size_t>(m_iSide), {});
        // Triangles are entered in rising order, and locate() relies on that to return the lowest
        // containing index from a cell.
        for (int t = 0; t < m_iTriangles; ++t) {
            double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
            double hi[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
            for (int k = 0; k < 3; ++k) {
                const double* q = uv(corners(t)[k]);
                for (int a = 0; a < 2; ++a) {
                    lo[a] = std::min(lo[a], q[a]);
                    hi[a] = std::max(hi[a], q[a]);
                }
            }
            // The inside test accepts points a hair outside the triangle.
            const double pad = 1e-5 * std::max(hi[0] - lo[0], hi[1] - lo[1]);
            // The triangle goes into every cell its padded box touches. With four cells of 0.25
            // starting at 0, a box from u = 0.3 to 0.55 covers columns 1 and 2. Padded ends beyond
            // the border are clamped to the border cells.
            const int i0 = index(lo[0] - pad, 0), i1 = index(hi[0] + pad, 0);
            const int j0 = index(lo[1] - pad, 1), j1 = index(hi[1] + pad, 1);
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    m_azCells[static_cast<size_t>(j) * static_cast<size_t>(m_iSide) + static_cast<size_t>(i)]
                        .push_back(t);
        }
    }

    int index(double x, int axis) const
    {
        const double f = (x - m_adLow[axis]) / m_adCell[axis];
        // Negated on purpose: it catches not-a-number along with values at or below the lower
        // border, before the conversion to int, which is undefined for such a value.
        if (!(f > 0.0))
            return 0;
        // The upper border itself divides out to m_iSide, for example 4 in a grid of four, and has
        // to fall into the last cell, 3.
        return std::min(m_iSide - 1, static_cast<int>(f));
    }

    size_t cellOf(double u, double v) const
    {
        // The result lies beyond any real cell index, so locate() needs only a single range check.
        if (m_azCells.empty() || !std::isfinite(u) || !std::isfinite(v))
            return std::numeric_limits<size_t>::max();
        return static_cast<size_t>(index(v, 1)) * static_cast<size_t>(m_iSide) + static_cast<size_t>(index(u, 0));
    }

    int m_iTriangles = 0;
    // Three point indices per triangle, those of triangle t starting at 3 * t.
    std::vector<int> m_aiCorners;
    // Two values per point, u then v, in the map's point order.
    std::vector<double> m_adUV;
    int m_iSide = 0;
    // Origin and unit serve only the area test in excess(). The grid works in unscaled coordinates
    // through m_adLow and m_adCell, so the two sets must not be mixed.
    double m_adOrigin[2] = {0.0, 0.0};
    double m_dUnit = 1.0;
    double m_adLow[2] = {0.0, 0.0};
    double m_adCell[2] = {1.0, 1.0};
    // Row by row in v: column i of row j is at j * m_iSide + i. Empty as long as no grid has been
    // built.
    std::vector<std::vector<int>> m_azCells;
};

// Barycentric weights of p in the triangle (x, y): from signed areas for a
// point inside (exact to rounding, where areas from side lengths lose half
// the digits next to an edge), else the library's non-negative weights.
void barycentricWeights(const double x[3], const double y[3], const double p[2], double w[3])
{
    // Twice the signed area. Dividing the sub-areas by it cancels the sign, so clockwise and
    // counter-clockwise triangles give the same weights.
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area != 0.0 && std::isfinite(area)) {
        double s[3];
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 1) % 3;
            const int b = (k + 2) % 3;
            // Weight k is the share of the sub-triangle opposite corner k. For corners (0,0),
            // (1,0), (0,1) and the point (0.25, 0.5) the weights come out as 0.25, 0.25 and 0.5.
            s[k] = ((x[b] - x[a]) * (p[1] - y[a]) - (p[0] - x[a]) * (y[b] - y[a])) / area;
        }
        // A negative share means the point is outside, if only by a hair within the locator's
        // tolerance. Such points, and triangles without area, go to the library call below.
        if (s[0] >= 0.0 && s[1] >= 0.0 && s[2] >= 0.0) {
            for (int k = 0; k < 3; ++k)
                w[k] = s[k];
            return;
        }
    }
    mutTriangleBarycentric2D(3, x, y, p, w);
}

// The copied mesh of the target in (u, v).  A face whose loop runs over its
// seam has its elements across the seam judged on one side of it: through
// the plain (u, v) check a seam corner reads at the far side of the plane,
// the element as turned over, and the smoothing that follows drags nodes
// across the face.
bool targetMeshValid(IMeshFace* target)
{
    if (!qorSeamElementTurn::hasSeamLoop(target))
        return CUtilMeshFace::isFinal2DMeshValid(target, true);
    std::vector<IElement*> elements;
    target->getElementVector(elements);
    std::vector<size_t> turned;
    // A search that returns false counts as valid too, so the smoothing in mapMasterElements
    // starts only when turned elements were really found.
    if (!qorSeamElementTurn::findTurnedElements(target, elements, turned) || turned.empty())
        return true;
    qorLogPrintf(" ^^^^^ Face %d - Final 2D mesh is invalid ^^^^^ \n", target->queryLabel());
    return false;
}

}  // namespace

// Prepares the target: boundary nodes in (u, v), a flattening strategy, then the sampler. The
// strategy set here is the one mapMasterNodes falls back on, since that method creates none
// itself.
int qorSurfaceDependencyMesher::meshTargetTriangleMap()
{
    IMeshFace* target = queryTargetFace();
    if (target == nullptr)
        return 1;
    int result = 0;
    try {
        // A non-zero result does not stop the step. The sampling still runs, and the value is
        // returned at the end unless another code is thrown first.
        result = target->projectBoundaryNodes(true);
        ensureSpaceStrategy(target);
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        IqorSurfaceMesher* sampler = tools != nullptr ? tools->getSurfaceMesher(4) : nullptr;
        if (sampler != nullptr) {
            // The context is global run state that the sampler runs under. It has to go back to 0
            // on the normal path and on the exception path alike, or later meshing would run in
            // the wrong context.
            qorRunState::setSurfaceMeshingContext(2);
            int code = 0;
            try {
                code = sampler->mesh(1, &target);
            } catch (...) {
                qorRunState::setSurfaceMeshingContext(0);
                throw;
            }
            qorRunState::setSurfaceMeshingContext(0);
            if (code != 0)
                throw code;
        }
    } catch (int code) {
        // Only int codes end here. Any other exception passes to the caller, after the context has
        // been reset.
        return code;
    }
    return result;
}

// Builds the master's map point by point in the order of the target's map. Point i of both maps is
// then a node pair, and mapMasterNodes can apply weights found on the master to the target's
// corners by index alone.
int qorSurfaceDependencyMesher::createMasterFaceTriangleMap()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    if (master == nullptr || target == nullptr)
        return 1;
    ITriangleMap* map = target->getTriangleMap();
    if (map == nullptr) {
        // No target map means no master map either, and this is not an error: mapMasterNodes finds
        // the maps missing and returns 0 without transferring nodes.
        master->setTriangleMap(nullptr);
        return 0;
    }
    // Stays -1 until the master has been projected, so a failure before that is reported without a
    // face id.
    int masterId = -1;
    try {
        const int points = std::max(map->GetNumNodes(), 0);
        const int triangles = std::max(map->GetNumTriangles(), 0);
        std::vector<INode*> recorded(static_cast<size_t>(points), nullptr);
        std::vector<IMeshEdge*> edges;
        target->getEdgeVector(edges);
        qorNodeLocationScan onTarget(target);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            std::vector<INode*> nodes(static_cast<size_t>(std::max(edge->queryNumNodes(), 0)), nullptr);
            // Sized by the count the edge announces, then cut to the number of nodes really
            // delivered.
            nodes.resize(static_cast<size_t>(std::max(edge->getNodes(nodes.data()), 0)));
            for (INode* node : nodes) {
                double uv[2];
                if (node == nullptr || !onTarget.get2dLocation(node, uv))
                    continue;
                const int i = map->FindNode2d(uv[0], uv[1]);
                // Nodes that match no map point are ignored. If several nodes fall on one point,
                // as when edges share an end, the last one visited is kept.
                if (i >= 0 && i < points)
                    recorded[static_cast<size_t>(i)] = node;
            }
        }
        master->projectBoundaryNodes(true);
        masterId = master->queryAppId();

        std::vector<double> uv, xyz;
        uv.reserve(2 * static_cast<size_t>(points));
        xyz.reserve(3 * static_cast<size_t>(points));
        qorNodeLocationScan onMaster(master);
        for (int i = 0; i < points; ++i) {
            INode* targetNode = recorded[static_cast<size_t>(i)];
            INode* masterNode = targetNode != nullptr ? getMasterNode(targetNode) : nullptr;
            // Every map point needs a target boundary node with a partner on the master. Skipping
            // one would shift all later points against the copied corner indices, so a single gap
            // fails the whole map.
            if (masterNode == nullptr)
                throw kUnmappedPoint;
            const std::array<double, 3> p = masterNode->queryCoordinates();
            double q[2] = {0.0, 0.0};
            onMaster.get2dLocation(masterNode, q);
            xyz.insert(xyz.end(), p.begin(), p.end());
            uv.insert(uv.end(), q, q + 2);
        }
        std::vector<int> corners(3 * static_cast<size_t>(triangles), 0);
        if (triangles > 0)
            map->GetTriangles(triangles, corners.data());
        ensureSpaceStrategy(master);
        master->setTriangleMap(
            new TriMapFacade(master->queryAppId(), triangles, points, corners.data(), uv.data(), xyz.data(), nullptr));
    } catch (int code) {
        REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::createMasterFaceTriangleMap", code, masterId, 1);
        return code;
    } catch (const std::bad_alloc&) {
        REPORT_FATAL_ERROR("qorSurfaceDependencyMesher::createMasterFaceTriangleMap", kMemory, masterId, 1);
        return kMemory;
    }
    return 0;
}

// Needs the two maps with matching point numbers from createMasterFaceTriangleMap. The pairs it
// records are what mapMasterElements looks up, so it has to run before that method.
int qorSurfaceDependencyMesher::mapMasterNodes()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    if (master == nullptr || target == nullptr)
        return 1;
    ITriangleMap* masterMap = master->getTriangleMap();
    ITriangleMap* targetMap = target->getTriangleMap();
    if (masterMap == nullptr || targetMap == nullptr || master->queryNumNodes() <= 0)
        return 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        const int mode = tools != nullptr ? tools->getMeshingMode() : 0;
        const int interpolation = qorOptionCache::getInterpolationOption();
        ISpaceStrategy* masterStrategy = master->getSpaceStrategy();
        ISpaceStrategy* targetStrategy = target->getSpaceStrategy();
        ITriangleMap* masterBase = master->getLoadedTriangleMap();
        ITriangleMap* targetBase = target->getLoadedTriangleMap();
        IMeshGeometry* masterGeometry = geometryOf(master);
        IMeshGeometry* targetGeometry = geometryOf(target);

        const TriangleLocator masterTriangles(masterMap);
        std::vector<double> targetUV;
        targetUV.reserve(2 * static_cast<size_t>(std::max(targetMap->GetNumNodes(), 0)));
        targetMap->GetParamCoords(targetMap->GetNumNodes(), targetUV);

        std::vector<INode*> interior(static_cast<size_t>(master->queryNumNodes()), nullptr);
        interior.resize(static_cast<size_t>(std::max(master->getNodes(interior.data()), 0)));
        for (INode* g : interior) {
            if (g == nullptr)
                continue;
            const std::array<double, 3> p = g->queryCoordinates();
            double uv[2] = {0.0, 0.0};
            // In this mode the node's stored (u, v) is the only source: no fallback is tried,
            // nothing is written back to the node, and mid-side nodes are carried over whatever
            // m_bSkipMidNodes says.
            if (mode == kAdaptiveRemeshMode) {
                get2dLocation(g, master, uv);
            } else {
                // A node skipped here gets neither a target node nor a pair.
                if (m_bSkipMidNodes && (g->isMidnode() || g->isDropMidNode()))
                    continue;
                // The node's own (u, v) on the master first: the base map's
                // projection searches its facets with an area test whose
                // threshold is absolute, and misplaces points on faces far
                // smaller than 1.
                bool placed = get2dLocation(g, master, uv) && std::isfinite(uv[0]) && std::isfinite(uv[1]);
                if (!placed && masterBase != nullptr)
                    placed = masterBase->ProjectPointTo2D(p.data(), uv, 0) == 0;
                // Last resort after the node's own location and the loaded map, and the only one
                // of the three that needs the master's strategy.
                if (!placed) {
                    if (masterStrategy == nullptr)
                        throw kFlattenFailed;
                    masterStrategy->mapToPlane(p[0], p[1], p[2], &uv[0], &uv[1]);
                }
                if (masterGeometry != nullptr)
                    g->setParametricLocation(masterGeometry, uv);
            }

            bool inside = false;
            const int t = masterTriangles.locate(uv, &inside);
            // Happens only when the master's map has no triangles at all.
            if (t < 0)
                continue;
            // A node outside all triangles is still transferred, using the closest triangle. The
            // warning is the only trace of it.
            if (!inside) {
                char text[320];
                std::snprintf(text, sizeof text,
                              " Warning : Master node %d 3d coord %g %g %g 2d coord %g %g did not fall into any "
                              "triangle of the master triangle map - %s \n",
                              g->queryLabel(), p[0], p[1], p[2], uv[0], uv[1],
                              g->isMidnode() || g->isDropMidNode() ? " Midnode " : " Key Corner Node ");
                qorLogWrite(1, text);
            }
            const int* c = masterTriangles.corners(t);
            const double x[3] = {masterTriangles.uv(c[0])[0], masterTriangles.uv(c[1])[0], masterTriangles.uv(c[2])[0]};
            const double y[3] = {masterTriangles.uv(c[0])[1], masterTriangles.uv(c[1])[1], masterTriangles.uv(c[2])[1]};
            double w[3] = {1.0, 0.0, 0.0};
            barycentricWeights(x, y, uv, w);
            double target2d[2] = {0.0, 0.0};
            for (int k = 0; k < 3; ++k) {
                // The master's corner index is used directly in the target's coordinates. Weights
                // 0.25, 0.25, 0.5 on target corners (0,0), (2,0), (0,2) give the point (0.5, 1).
                const size_t at = 2 * static_cast<size_t>(c[k]);
                if (at + 1 >= targetUV.size())
                    continue;
                target2d[0] += w[k] * targetUV[at];
                target2d[1] += w[k] * targetUV[at + 1];
            }
            double q[3] = {0.0, 0.0, 0.0};
            // The loaded map is tried first and reports success with 0. Otherwise the strategy
            // lifts the same (u, v) into space with the same interpolation option.
            bool mapped = targetBase != nullptr && targetBase->Interpolate2d(target2d[0], target2d[1], 1, q,
                                                                              interpolation) == 0;
            if (!mapped) {
                if (targetStrategy == nullptr)
                    throw kFlattenFailed;
                targetStrategy->mapToSpace(target2d[0], target2d[1], &q[0], &q[1], &q[2], interpolation);
            }
            INode* node = target->createNodeAtPoint(q);
            if (node == nullptr)
                throw kNodeNotCreated;
            if (targetGeometry != nullptr)
                node->setParametricLocation(targetGeometry, target2d);
            addNodePair(g, node);
        }
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        // Rethrown as it is, because the catch-all below would reduce it to a plain 1.
        throw;
    } catch (const std::bad_alloc&) {
        return kMemory;
    } catch (...) {
        // Nodes are half transferred: a failure, not a success.
        return 1;
    }
    return 0;
}

// Does nothing when mid-side nodes are skipped: mapMasterNodes then carries none over in its
// normal mode, and raised elements would refer to nodes without a partner.
void qorSurfaceDependencyMesher::completeMasterElementMidNodes()
{
    IMeshFace* master = queryMasterFace();
    if (m_bSkipMidNodes || master == nullptr)
        return;
    std::vector<IElement*> elements;
    master->getElementVector(elements);
    for (IElement* element : elements)
        if (element != nullptr && element->queryDimension() == 2)
            element->raiseOrderFromMidNodes();
}

int qorSurfaceDependencyMesher::mapMasterElements()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    const QOR_TzFaceDependency* record = currentRecord();
    if (master == nullptr || target == nullptr || record == nullptr)
        return 1;
    try {
        const bool genus = CUtilMeshFace::hasFlatteningGenusFailure(target);
        const bool reverse = record->bReverseOrientation;
        // Has to come before the node lists are read, because the length of a list decides below
        // whether an element is rebuilt as linear or quadratic.
        completeMasterElementMidNodes();
        std::vector<IElement*> elements;
        master->getElementVector(elements);
        std::vector<INode*> nodes;
        for (IElement* element : elements) {
            if (element == nullptr)
                continue;
            const ElementNodeList& list = element->queryNodeVector();
            const int k = static_cast<int>(list.size());
            // Triangles and quadrilaterals, linear or quadratic. Elements with any other node
            // count are left out without a message.
            if (k != 3 && k != 4 && k != 6 && k != 8)
                continue;
            nodes.assign(static_cast<size_t>(k), nullptr);
            for (int j = 0; j < k; ++j) {
                // A reversed face reads the list backwards, which turns the element's orientation
                // round.
                INode* from = list[static_cast<size_t>(reverse ? k - 1 - j : j)];
                INode* to = getTargetNode(from);
                if (to == nullptr)
                    throw std::logic_error("Failed to find target node");
                // Where the partner has a master scar node, the element is built on that node
                // instead.
                if (to->queryMasterScarNode() != nullptr)
                    to = to->queryMasterScarNode();
                nodes[static_cast<size_t>(j)] = to;
            }
            if (k == 3) {
                target->addTria(nodes.data(), true);
                continue;
            }
            if (k == 4) {
                target->addQuad(nodes.data(), true);
                continue;
            }
            // Quadratic lists alternate corner and mid-side node. Reversing c0 m0 c1 m1 c2 m2
            // gives m2 c2 m1 c1 m0 c0, so the corners are c2, c1, c0 at the odd places, and the
            // mid-side nodes m1, m0, m2 each follow their corner.
            const int n = k / 2;
            INode* cornerNodes[4] = {nullptr, nullptr, nullptr, nullptr};
            INode* midNodes[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int i = 0; i < n; ++i) {
                // Reversed, the list starts at the last mid-side node: each
                // mid-side node stays between the same two corners.
                cornerNodes[i] = nodes[static_cast<size_t>(reverse ? 2 * i + 1 : 2 * i)];
                midNodes[i] = nodes[static_cast<size_t>(reverse ? (2 * i + 2) % k : 2 * i + 1)];
            }
            IElement* made = n == 3 ? target->addTria(cornerNodes, true) : target->addQuad(cornerNodes, true);
            if (made == nullptr)
                continue;
            for (int i = 0; i < n; ++i) {
                // Found through its end nodes, so the element must have been added first.
                IElementEdge* edge = getElementEdgeBetweenNodes(cornerNodes[i], cornerNodes[(i + 1) % n]);
                if (edge == nullptr || midNodes[i] == nullptr)
                    continue;
                if (genus && (cornerNodes[i]->querySlaveScarNode() != nullptr ||
                              cornerNodes[(i + 1) % n]->querySlaveScarNode() != nullptr)) {
                    double uv[2];
                    if (get2dLocation(midNodes[i], target, uv))
                        edge->setMidNodeUV(uv);
                }
                // An edge shared with an element made earlier may already hold its mid-side node,
                // which is then kept.
                if (edge->queryNumNodes() < 3)
                    edge->setMidNode(midNodes[i]);
            }
            if (element->queryDimension() == 2)
                made->raiseOrderFromMidNodes();
        }
        // Judged once all elements exist. The conditions run left to right, so the mesh check is
        // spared in mapping mode or after a genus failure, and nodes are projected back only when
        // the smoothing returned 0.
        if (!record->bMappingMode && !genus && !targetMeshValid(target) && CUtilMeshFace::smoothTargetNodes(target) == 0)
            CUtilMeshFace::projectFaceNodesFrom2D(target);
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (const std::logic_error& error) {
        // Reached when a node has no partner on the target. Elements added before that point stay
        // on the face.
        qorLogPrintf(" qorSurfaceDependencyMesher::mapMasterElements: logic_error - %s\n", error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        return kMemory;
    } catch (...) {
        // Elements are half transferred: a failure, not a success.
        return 1;
    }
    return 0;
}

// Pairs the mid-side nodes of matching edges, and only in mapping mode with both faces of order 2.
// Otherwise it returns 0, as there is nothing to do. Unlike the other transfer steps it catches
// nothing, so exceptions reach the caller.
int qorSurfaceDependencyMesher::mapQuadraticMidNodes()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    const QOR_TzFaceDependency* record = currentRecord();
    if (master == nullptr || target == nullptr || record == nullptr || !record->bMappingMode ||
        master->queryElementOrder() != 2 || target->queryElementOrder() != 2)
        return 0;
    int option = 0;
    double value = 0.0;
    int second = 0, third = 0;
    double secondValue = 0.0, thirdValue = 0.0;
    master->queryMidNodeControls(&option, &value, &second, &secondValue, &third, &thirdValue);
    std::vector<IElement*> elements;
    master->getElementVector(elements);
    // Orders edges by id instead of by address, so two objects with the same id count as one edge.
    struct ById {
        bool operator()(const IElementEdge* a, const IElementEdge* b) const { return a->queryId() < b->queryId(); }
    };
    std::set<IElementEdge*, ById> seen;
    std::vector<IElementEdge*> edges;
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        edges.assign(static_cast<size_t>(std::max(element->queryNumEdges(), 0)), nullptr);
        edges.resize(static_cast<size_t>(std::max(element->queryElementEdges(edges.data()), 0)));
        for (IElementEdge* edge : edges) {
            // Neighbouring elements share edges: two triangles with a common side deliver six
            // edges, of which five are handled.
            if (edge == nullptr || !seen.insert(edge).second)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            INode* mid = edge->queryMidNode();
            // The master's mid-side node is made before the target's ends are looked up, so it may
            // be created even for an edge that has no counterpart.
            if (mid == nullptr)
                mid = edge->createMidNodeOnSharedGeometry(option, true);
            INode* a = getTargetNode(ends[0]);
            INode* b = getTargetNode(ends[1]);
            if (a == nullptr || b == nullptr)
                continue;
            IElementEdge* across = getElementEdgeBetweenNodes(a, b);
            if (across == nullptr)
                continue;
            INode* targetMid = across->queryMidNode();
            if (targetMid == nullptr)
                targetMid = across->createMidNodeOnSharedGeometry(option, true);
            addNodePair(mid, targetMid);
        }
    }
    return 0;
}
