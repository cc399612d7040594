// The node-loop mesher: families of host node loops and faces of the
// node-loop method are flattened, meshed by a planar generator and placed
// back in 3-D through their projection object.
#include "qorNodeLoopMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "A2DMeshGeneration.h"
#include "CErrorContainer.h"
#include "CMeshGeomFactory.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "IqorSurfaceMesher.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "MaxAreaPlaneStrategy.h"
#include "qorDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

qorNodeLoopMesher* s_pzNodeLoopMesher = nullptr;

constexpr int kQuadDominantMode = 4;
constexpr int kTriangleMode = 3;
// Planar generator type that takes its type from the mesh options.
constexpr int kOptionsGeneratorType = 7;
// Generator type of the retry after an invalid planar mesh.
constexpr int kRetryGeneratorType = 2;
// The Delaunay generator refined to the element size and a smallest angle
// (triangles only): where the split-line decomposition finds no split line
// (63) the family is meshed by it on the second run.
constexpr int kDelaunayMinAngleType = 5;
constexpr int kSplitLinesFailed = 63;
// Most triangles the Delaunay fallback is asked for (estimated from the
// outer loop's area and the size): a larger request keeps the
// decomposition's answer rather than exhausting the machine.
constexpr double kMostFallbackTriangles = 2e7;
// A family whose size asks for more triangles than this is refused before
// any meshing with 5 ("Mesh size is too small").
constexpr double kMostTriangles = 1e8;
constexpr int kSizeTooSmall = 5;
// Entity kind of node-loop families in failure reports.
constexpr int kNodeLoopEntityKind = 6;
// Meshing method and status a failed face of the node-loop group gets.
constexpr int kFailedNodeLoopMethod = 5;
// Meshing mode of the general surface mesher that discretises the group's
// boundaries first.
constexpr int kBoundaryFirstMode = 4;
// Imprints with more interior points than this mesh without a size.
constexpr int kMostSizedImprintPoints = 100;

constexpr int kFailedToMesh = 1;
constexpr int kNotEnoughMemory = 28;
constexpr int kSelfIntersectingLoops = 62;
constexpr int kInvalid2DMesh = 83;
constexpr int kFailedConstraint = 94;
constexpr int kFailedToStore = 95;
constexpr int kFailedToDiscretize = 98;

void checkAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

// The planar generator of a type; 7 takes the type of the mesh options.
// Triangles of the size asked that fill the outer loop handed to the
// generator (its own units); 0 without a size, -1 when the generator keeps
// no loops to measure.
double estimatedTriangles(I2DLinMeshGen* generator)
{
    auto* base = dynamic_cast<A2DMeshGeneration*>(generator);
    const MeshRequest2D* request = base != nullptr ? base->getRequest() : nullptr;
    if (request == nullptr || request->piLoopEnds == nullptr || request->pdU == nullptr || request->pdV == nullptr ||
        request->piLoopEnds[0] < 3)
        return -1.0;
    const double h = request->dElementSize;
    if (!(h > 0.0))
        return 0.0;
    const int n = request->piLoopEnds[0];
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        twice += request->pdU[i] * request->pdV[j] - request->pdU[j] * request->pdV[i];
    }
    const double count = 0.5 * std::fabs(twice) / (0.43301270189221932 * h * h);
    return std::isfinite(count) ? count : -1.0;
}

I2DLinMeshGen* generatorOfType(int type)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (!tools)
        return nullptr;
    return type == kOptionsGeneratorType ? tools->get2DMesher() : tools->get2DMesher(type);
}

std::vector<IMeshNodeLoop*> familyLoops(IMeshNodeLoopFamily* family)
{
    const int count = std::max(0, family->queryNumNodeLoops());
    std::vector<IMeshNodeLoop*> loops(static_cast<size_t>(count), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(family->getNodeLoops(loops.data()), 0, count)));
    loops.erase(std::remove(loops.begin(), loops.end(), nullptr), loops.end());
    return loops;
}

std::vector<IMeshLoop*> faceLoops(IMeshFace* face)
{
    const int count = std::max(0, face->queryNumLoops());
    std::vector<IMeshLoop*> loops(static_cast<size_t>(count), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, count)));
    loops.erase(std::remove(loops.begin(), loops.end(), nullptr), loops.end());
    return loops;
}

// Position of the family's outer loop among the loops; 0 when none is
// flagged.
size_t outerLoopPosition(const std::vector<IMeshNodeLoop*>& loops)
{
    for (size_t i = 0; i < loops.size(); ++i)
        if (loops[i]->isOuterNodeLoop())
            return i;
    return 0;
}

// Removes what a failed request made for the family, so that a later
// request (or the retry) does not take a part mesh for a finished one.
void dropPartMesh(IMeshNodeLoopFamily* family)
{
    if (family->queryNumElements() > 0 || family->queryNumOwnNodes() > 0)
        (void)family->clearMesh(true);
}

// Every loop entry starts in quadrilateral-dominant mode, and the triangle
// mode that a failure may set lasts only for the retry of that request.
class ElementModeScope {
public:
    explicit ElementModeScope(qorNodeLoopMesher* mesher) : m_pzMesher(mesher)
    {
        m_pzMesher->setElementMode(kQuadDominantMode);
    }
    ~ElementModeScope() { m_pzMesher->setElementMode(kQuadDominantMode); }
    ElementModeScope(const ElementModeScope&) = delete;
    ElementModeScope& operator=(const ElementModeScope&) = delete;

private:
    qorNodeLoopMesher* m_pzMesher;
};

// The imprint points attached to an imprint family: (u,v) pairs already
// scaled by the family's factor.  A point that is not finite, or that lies
// within the tolerance of a point accepted before it, is refused
// (classification 1).  Accepted points are found again through a grid of
// cells as wide as the tolerance (an open-addressed table of cells, each
// heading a chain of the points in it).
class qorImprintPointSet : public INodeLoopImprint {
public:
    qorImprintPointSet(int count, const double* uv, double scale, double tolerance)
        : m_dTolerance(std::isfinite(tolerance) && tolerance > 0.0 ? tolerance : 0.0)
    {
        const size_t n = uv ? static_cast<size_t>(std::max(0, count)) : 0;
        m_zPoints.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) {
            m_zPoints.push_back(uv[2 * i] * scale);
            m_zPoints.push_back(uv[2 * i + 1] * scale);
        }
        size_t slots = 16;
        while (slots < 2 * n)
            slots *= 2;
        m_zCells.assign(slots, Cell());
        m_zNext.assign(n, -1);
    }

    int queryNumPoints() const { return static_cast<int>(m_zPoints.size() / 2); }
    double queryU(int i) const { return m_zPoints[2 * static_cast<size_t>(i)]; }
    double queryV(int i) const { return m_zPoints[2 * static_cast<size_t>(i) + 1]; }

    int classifyPoint(int i) const
    {
        const double u = queryU(i);
        const double v = queryV(i);
        int64_t cu = 0;
        int64_t cv = 0;
        if (!cellOf(u, v, cu, cv))
            return 1;
        const double squared = m_dTolerance * m_dTolerance;
        for (int64_t du = -1; du <= 1; ++du)
            for (int64_t dv = -1; dv <= 1; ++dv) {
                const Cell& cell = m_zCells[slotOf(cu + du, cv + dv)];
                if (!cell.used)
                    continue;
                for (int k = cell.head; k >= 0; k = m_zNext[static_cast<size_t>(k)]) {
                    const double eu = queryU(k) - u;
                    const double ev = queryV(k) - v;
                    if (eu * eu + ev * ev <= squared)
                        return 1;
                }
            }
        return 0;
    }

    void markAccepted(int i)
    {
        int64_t cu = 0;
        int64_t cv = 0;
        if (!cellOf(queryU(i), queryV(i), cu, cv))
            return;
        Cell& cell = m_zCells[slotOf(cu, cv)];
        if (!cell.used) {
            cell.used = true;
            cell.u = cu;
            cell.v = cv;
        }
        m_zNext[static_cast<size_t>(i)] = cell.head;
        cell.head = i;
    }

private:
    struct Cell {
        bool used = false;
        int64_t u = 0;
        int64_t v = 0;
        int head = -1;
    };

    // The cell of a point; false for a point that is not finite or lies
    // beyond the grid's range.
    bool cellOf(double u, double v, int64_t& cu, int64_t& cv) const
    {
        const double width = m_dTolerance > 0.0 ? m_dTolerance : 1.0;
        const double a = std::floor(u / width);
        const double b = std::floor(v / width);
        constexpr double kRange = 1.0e18;
        if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > kRange || std::fabs(b) > kRange)
            return false;
        cu = static_cast<int64_t>(a);
        cv = static_cast<int64_t>(b);
        return true;
    }

    // The slot of the cell, or the free slot where it would go.  The table
    // has at least twice as many slots as points, so a free slot exists.
    size_t slotOf(int64_t cu, int64_t cv) const
    {
        const uint64_t key = static_cast<uint64_t>(cu) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cv);
        const size_t mask = m_zCells.size() - 1;
        size_t slot = static_cast<size_t>((key ^ (key >> 31)) & mask);
        while (m_zCells[slot].used && (m_zCells[slot].u != cu || m_zCells[slot].v != cv))
            slot = (slot + 1) & mask;
        return slot;
    }

    double m_dTolerance;
    std::vector<double> m_zPoints;
    std::vector<Cell> m_zCells;
    std::vector<int> m_zNext;
};

// Each interior node of the face at the 3-D point of its (u,v) through the
// face's projection object; 0, or 1 when a node could not be placed.
int placeInteriorNodesThroughStrategy(IMeshFace* face)
{
    ISpaceStrategy* strategy = face->getSpaceStrategy();
    auto* owner = dynamic_cast<IMeshGeometry*>(face);
    if (!strategy || !owner)
        return kFailedToMesh;
    const NodeList* own = owner->getNodeList();
    if (!own)
        return 0;
    const std::vector<INode*> nodes(own->begin(), own->end());
    int result = 0;
    for (INode* node : nodes) {
        double uv[2] = {0.0, 0.0};
        if (!node || !node->queryParametricLocation(owner, uv)) {
            result = kFailedToMesh;
            continue;
        }
        double point[3] = {0.0, 0.0, 0.0};
        if (strategy->mapToSpace(uv[0], uv[1], &point[0], &point[1], &point[2], 1) != 0) {
            result = kFailedToMesh;
            continue;
        }
        node->setCoordinates(point);
    }
    return result;
}

// Inside a catch handler of a request: the code the exception carries (28
// for exhausted memory), else 1; never 0.
int failureCodeOfCurrentException()
{
    int code = kFailedToMesh;
    if (!qorKnownCodeOfCurrentException(code) || code == 0)
        code = kFailedToMesh;
    return code;
}

}  // namespace

qorNodeLoopMesher* qorNodeLoopMesher::getInstance()
{
    if (!s_pzNodeLoopMesher)
        s_pzNodeLoopMesher = new qorNodeLoopMesher();
    return s_pzNodeLoopMesher;
}

void qorNodeLoopMesher::releaseInstance()
{
    delete s_pzNodeLoopMesher;
    s_pzNodeLoopMesher = nullptr;
}

void qorNodeLoopMesher::setElementMode(int mode)
{
    if (mode == kTriangleMode || mode == kQuadDominantMode)
        m_iElementMode = mode;
}

// ---- families

int qorNodeLoopMesher::mesh3d(IMeshNodeLoopFamily* family, int* ids)
{
    // The size-control option the loop intake sets lasts for this request.
    const SizeControlScope sizeControl(this);
    if (!family)
        return kFailedToMesh;
    if (family->queryNumElements() > 0)
        return 0;
    try {
        const int mode = m_iElementMode;
        const int elementType = family->queryElementShape();
        checkAbort();

        const int flattened = family->flattenLoops();
        if (flattened != 0)
            throw flattened == 1 ? kFailedToMesh : flattened;

        I2DLinMeshGen* generator = generatorOfType(family->queryGeneratorType());
        if (!generator)
            throw kNotEnoughMemory;
        if (mode == kQuadDominantMode) {
            prepareGenerator(generator, family->queryId());
            if (auto* base = dynamic_cast<A2DMeshGeneration*>(generator))
                base->setElementModeValue(kQuadDominantMode);
        }

        const double size = family->queryElementSize();
        const bool sizeGiven = size != 0.0;

        std::vector<IMeshNodeLoop*> loops = familyLoops(family);
        if (set2DMeshLoops(family, static_cast<int>(loops.size()), loops.data(), generator, m_zNodeMap, mode,
                           size) != 0)
            throw kFailedToMesh;

        const int generatorType = family->queryGeneratorType() == kOptionsGeneratorType
                                      ? qorOptionCache::getMesherOption()
                                      : family->queryGeneratorType();
        const double expected = estimatedTriangles(generator);
        if (expected > kMostTriangles)
            throw kSizeTooSmall;
        const bool delaunay = generatorType == kDelaunayMinAngleType;
        if (delaunay)
            generator->setQualityMode(3);
        const int generated = generator->Generate();
        if (generated != 0) {
            if (generated == kSelfIntersectingLoops) {
                (void)check2DMeshLoopsIntersections(family, static_cast<int>(loops.size()), loops.data(), m_zNodeMap,
                                                    m_zIntersectionIds);
                markIntersectionNodes(family, ids, m_zIntersectionIds);
            }
            // A region the decomposition cannot split (a loop spacing much
            // coarser than the size asked) is meshed by the Delaunay
            // generator on the second run.
            if (generated == kSplitLinesFailed && !delaunay && generatorType != kRetryGeneratorType &&
                expected >= 0.0 && expected <= kMostFallbackTriangles)
                family->setGeneratorType(kDelaunayMinAngleType);
            throw generated;
        }

        if (store2DMesh(family, generator, m_zNodeMap, elementType) != 0)
            throw kFailedToStore;

        if (sizeGiven || (is2DMeshValid(family) && !hasDegenerateTriangle(family))) {
            checkAbort();
            (void)fix3d(family);
            reportMeshedFace(family);
            family->setFailed(false);
            return 0;
        }

        family->setGeneratorType(kRetryGeneratorType);
        (void)family->clearMesh(true);
        m_iElementMode = kTriangleMode;
        throw kInvalid2DMesh;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        const int code = failureCodeOfCurrentException();
        dropPartMesh(family);
        family->setFailed(true);
        REPORT_FATAL_ERROR("mesh3d/qorNodeLoopMesher::mesh3d", code, 0, kNodeLoopEntityKind);
        return code;
    }
}

int qorNodeLoopMesher::mesh2d(IMeshNodeLoopFamily* family)
{
    // The size-control option the loop intake sets lasts for this request.
    const SizeControlScope sizeControl(this);
    if (!family)
        return kFailedToMesh;
    if (family->queryNumElements() > 0)
        return 0;
    try {
        checkAbort();
        I2DLinMeshGen* generator = generatorOfType(family->queryGeneratorType());
        if (!generator)
            throw kNotEnoughMemory;
        prepareGenerator(generator, family->queryId());

        std::vector<IMeshNodeLoop*> loops = familyLoops(family);
        const size_t outer = outerLoopPosition(loops);
        if (outer != 0)
            std::swap(loops[0], loops[outer]);

        if (set2DMeshLoops(family, static_cast<int>(loops.size()), loops.data(), generator, m_zNodeMap,
                           m_iElementMode, family->queryElementSize()) != 0)
            throw kFailedToMesh;
        if (set2DMeshConstraint(family, generator, m_zNodeMap))
            throw kFailedConstraint;
        const int generated = generator->Generate();
        if (generated != 0)
            throw generated;
        if (store2DMesh(family, generator, m_zNodeMap, kTriangleMode) != 0)
            throw kFailedToStore;
        checkAbort();
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        const int code = failureCodeOfCurrentException();
        dropPartMesh(family);
        return code;
    }
}

int qorNodeLoopMesher::meshNodeLoopFamily(IMeshNodeLoopFamily* family, int* ids, int elementType, int elementOrder,
                                          int mode)
{
    if (!family)
        throw kFailedToMesh;
    const ElementModeScope scope(this);
    if (elementType == 4)
        family->setElementShape(4);
    if (elementOrder == 2)
        family->setElementOrder(2);
    if (mode == kTriangleMode)
        setElementMode(kTriangleMode);

    int result = mesh3d(family, ids);
    if (result != 0) {
        // The first failure may have switched the family to generator type
        // 2 and the mesher to triangles: one more run from that state.
        if (CErrorContainer::hasInstance())
            CErrorContainer::getInstance()->clearEntityErrors(family->queryId());
        result = mesh3d(family, ids);
        if (result != 0)
            throw result;
    }
    (void)qorDebugShowNodeLoopMesh(family);
    return 0;
}

int qorNodeLoopMesher::meshLoopsByIds(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                      double* coordinates, int nextNodeId, double elementSize, int elementType,
                                      int elementOrder, int dominantElementType)
{
    if (entityId < 0 || loopCount < 1)
        return 0;
    const ElementModeScope scope(this);
    try {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        IMeshNodeLoopFamily* family =
            factory ? factory->createMeshNodeLoopFamily(entityId, loopCount, pointsPerLoop, pointIds, coordinates,
                                                        nextNodeId, elementSize)
                    : nullptr;
        if (!family)
            throw kFailedToMesh;
        return meshNodeLoopFamily(family, pointIds, elementType, elementOrder, dominantElementType);
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = kFailedToMesh;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        throw;
    }
}

int qorNodeLoopMesher::meshLoopsByCoordinates(int entityId, int pointCount, int* pointIds, double (*coordinates)[3],
                                              double (*normals)[3], int nextNodeId, double elementSize,
                                              int elementType, int elementOrder)
{
    if (entityId < 0 || !pointIds || !coordinates || !normals)
        return 0;
    const ElementModeScope scope(this);
    try {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        IMeshNodeLoopFamily* family =
            factory ? factory->createMeshNodeLoopNormalsFamily(entityId, pointCount, pointIds, &coordinates[0][0],
                                                               &normals[0][0], nextNodeId, elementSize)
                    : nullptr;
        if (!family)
            throw kFailedToMesh;
        return meshNodeLoopFamily(family, pointIds, elementType, elementOrder, kTriangleMode);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = kFailedToMesh;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return kFailedToMesh;
    }
}

int qorNodeLoopMesher::meshLoopsImprint(int entityId, int loopCount, int* pointsPerLoop, int* pointIds,
                                        double* coordinates, int nextNodeId, double elementSize, int /*elementType*/,
                                        int imprintCount, int* /*imprintIds*/, double* imprintCoordinates,
                                        int /*second*/, int* /*secondIds*/, double* /*secondCoordinates*/,
                                        const double& tolerance)
{
    if (entityId < 0 || loopCount < 1)
        return 0;
    const ElementModeScope scope(this);
    try {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        IMeshNodeLoopFamily* family =
            factory ? factory->createMeshNodeLoopImprintFamily(entityId, loopCount, pointsPerLoop, pointIds,
                                                               coordinates, nextNodeId, elementSize)
                    : nullptr;
        if (!family)
            throw kFailedToMesh;
        // The outer loop goes first in the family.
        (void)family->chooseOuterLoop();

        if (!family->isMeshed() && imprintCount > 0 && imprintCoordinates) {
            auto owned = std::make_unique<qorImprintPointSet>(imprintCount, imprintCoordinates,
                                                              family->queryScaleFactor(), tolerance);
            qorImprintPointSet* points = owned.get();
            // The family takes the points; a family that keeps no imprint
            // leaves them with this request.
            family->setImprint(points);
            if (family->queryImprint() == points)
                (void)owned.release();
            int accepted = 0;
            for (int i = 0; i < points->queryNumPoints(); ++i) {
                if (points->classifyPoint(i) == 1)
                    continue;
                if (!family->isImprintValid(points->queryU(i), points->queryV(i), tolerance))
                    continue;
                family->addImprintPoint(points->queryU(i), points->queryV(i));
                points->markAccepted(i);
                ++accepted;
            }
            if (accepted > kMostSizedImprintPoints)
                family->setElementSize(0.0);
        }

        const int code = mesh2d(family);
        if (code != 0)
            return code;
        if (qorReportDirectory()) {
            CQorUnvWrite writer("qor_mesh2DLoopsImprint.unv", true);
            writer.writeSurfaceMesh(family, 3);
        }
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = kFailedToMesh;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return kFailedToMesh;
    }
}

// ---- faces of the node-loop group

int qorNodeLoopMesher::meshFaces(int count, IMeshFace** faces)
{
    if (count < 0 || (count > 0 && !faces))
        return 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        if (tools && tools->getMeshingMode() == kBoundaryFirstMode) {
            IqorSurfaceMesher* general = tools->getSurfaceMesher(1);
            if (general && general->discretizeFaceBoundaries(count, faces) != 0)
                throw kFailedToDiscretize;
        }
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (!face)
                continue;
            checkAbort();
            const int result = meshFace(face);
            if (result != 0) {
                face->setMeshingMethod(kFailedNodeLoopMethod);
                face->setMeshState(1);
            } else {
                face->setMeshState(0);
            }
            checkAbort();
        }
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = kFailedToMesh;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        throw;
    }
}

int qorNodeLoopMesher::meshFace(IMeshFace* face)
{
    // The size-control option the loop intake sets lasts for this request.
    const SizeControlScope sizeControl(this);
    if (!face)
        return kFailedToMesh;
    if (face->queryNumElements() > 0)
        return 0;
    try {
        const int elementType = face->queryElementType();
        if (!face->getSpaceStrategy()) {
            auto* plane = new (std::nothrow) MaxAreaPlaneStrategy(face);
            if (!plane)
                throw kNotEnoughMemory;
            face->setSpaceStrategy(plane);
            // A failed plane fit maps every point onto one: nothing to mesh.
            if (!plane->hasPlane())
                throw kFailedToMesh;
        }
        if (face->projectBoundaryNodes(true) != 0)
            throw kFailedToMesh;

        I2DLinMeshGen* generator = generatorOfType(face->query2DMesherType());
        if (!generator)
            throw kNotEnoughMemory;
        prepareGenerator(generator, face->queryAppId());
        face->verifyTessellationMaps();

        double size = 0.0;
        (void)face->queryElementSize(&size);
        std::vector<IMeshLoop*> loops = faceLoops(face);
        if (set2DMeshLoops(face, static_cast<int>(loops.size()), loops.data(), generator, m_zNodeMap,
                           m_iElementMode, size) != 0)
            throw kFailedToMesh;
        if (set2DMeshConstraint(face, generator, m_zNodeMap) != 0)
            throw kFailedConstraint;
        if (generator->Generate() != 0)
            throw kFailedToMesh;
        if (store2DMesh(face, generator, m_zNodeMap, elementType) != 0)
            throw kFailedToStore;
        // An element type the storage does not make (neither triangles nor
        // quadrilaterals) leaves the face without a mesh: no success.
        if (face->queryNumElements() <= 0)
            throw kFailedToStore;

        // Interior nodes go onto the face's facets along the plane normal of
        // a max-area plane strategy (no direction for other strategies).
        double normal[3] = {0.0, 0.0, 0.0};
        auto* plane = dynamic_cast<MaxAreaPlaneStrategy*>(face->getSpaceStrategy());
        if (plane)
            (void)plane->getNormal(normal);
        const bool hasDirection = normal[0] != 0.0 || normal[1] != 0.0 || normal[2] != 0.0;
        int result = CUtilMeshFace::projectNodesAlongDirection(face, hasDirection ? normal : nullptr);

        qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
        if (options && options->isTwoElementsThroughThickness()) {
            const int enforced = CUtilMeshFace::enforceTwoElementsThruThickness(face);
            const int placed = placeInteriorNodesThroughStrategy(face);
            if (result == 0)
                result = enforced != 0 ? enforced : placed;
        }

        face->setConditionNumber(face->evaluateMeshConditionNumber());
        face->setMinStretch(face->evaluateMinStretch());
        return result;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = kFailedToMesh;
        if (qorIntegerCodeOfCurrentException(code))
            return code == 0 ? kFailedToMesh : code;
        return kFailedToMesh;
    }
}
