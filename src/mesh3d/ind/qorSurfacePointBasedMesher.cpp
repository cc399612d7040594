// Point-based mesher: medial objects over a Delaunay triangulation of a
// face's boundary points.
#include "qorSurfacePointBasedMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "AMedialObject.h"
#include "CaeUtils_BoundingBox.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISpaceStrategy.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "TriMapFacade.h"
#include "mutPolygonOrientation.h"
#include "qorDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qor_error.h"

namespace {

// Spacings at or below this floor are treated as not given, and buildMedialObject computes one
// instead. The value is single precision epsilon, 2 to the power -23.
constexpr double kSpacingFloor = 1.1920928955078125e-7;

// The spacing floor is meant for a face about 1 across or larger: a smaller
// face scales it down by the largest extent of its facets.
double spacingFloor(ITriangleMap* map)
{
    // Without a map, or with an empty box, there is no extent to scale by and the plain floor is
    // used.
    if (map == nullptr)
        return kSpacingFloor;
    TYX::CaeUtils::BoundingBox box;
    map->GetBoundingBox(box);
    if (box.IsEmpty())
        return kSpacingFloor;
    double extent = 0.0;
    for (int a = 0; a < 3; ++a)
        extent = std::max(extent, box.GetMax()[a] - box.GetMin()[a]);
    // An extent of 0.01 gives a floor of about 1.19e-9, so a spacing of 1e-8 is still accepted on
    // so small a face. An extent of 0 must not scale, since the floor would vanish.
    return extent > 0.0 && extent < 1.0 ? kSpacingFloor * extent : kSpacingFloor;
}
// The generator kind and the element shape are arguments for the 2D mesher, while the values from
// kNotImplemented to kTriangleMapError are error codes. That kTriangleShape and kNotImplemented
// are both 3 has no meaning.
constexpr int kDelaunayGenerator = 2;
constexpr int kTriangleShape = 3;
constexpr int kNotImplemented = 3;
constexpr int kNoMemory = 28;
constexpr int kLoopsNotCreated = 36;
constexpr int kTriangleMapError = 97;
constexpr double kNarrowFactor = 1.2;
constexpr double kShortEdgeShare = 0.25;

double faceElementSize(IMeshFace* face)
{
    // The size starts at 0 so that a query that writes nothing yields 0 rather than an undefined
    // value.
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

}  // namespace

// A loop's discrete points are its point cluster (built by the caller),
// in loop order: ids, u and v.  The count, 0 when the loop has none.
int qorSurfacePointBasedMesher::readDiscretePoints(IMeshLoop* loop, std::vector<int>& ids, std::vector<double>& u, std::vector<double>& v)
{
    // The vectors are cleared first because setBoundaryLoops reuses them from loop to loop, and a
    // loop without points must not show those of the one before.
    std::vector<double> uv;
    ids.clear();
    u.clear();
    v.clear();
    const int got = loop != nullptr ? loop->getLoopPoints(2, &ids, &uv, nullptr) : 0;
    // The count is held to what both arrays really contain: 5 points announced with 5 ids and 8
    // coordinates give 4, so the reads below stay in range.
    const size_t n = got > 0 ? std::min(static_cast<size_t>(got), std::min(ids.size(), uv.size() / 2)) : 0;
    ids.resize(n);
    u.resize(n);
    v.resize(n);
    for (size_t k = 0; k < n; ++k) {
        // The coordinates come interleaved as u0, v0, u1, v1, while the generator wants two
        // separate arrays.
        u[k] = uv[2 * k];
        v[k] = uv[2 * k + 1];
    }
    return static_cast<int>(n);
}

// Triangulates the face, puts the Delaunay map on it for the time of the computation, and computes
// the medial object over that map. The object can be returned together with a nonzero code, so a
// caller must look at both. With cluster false the point clusters must already exist.
IMedialObject* qorSurfacePointBasedMesher::buildMedialObject(IMeshFace* face,
                                                             const MedialAxisGenerationParameters& parameters,
                                                             int* code, bool cluster)
{
    int result = 0;
    if (code != nullptr)
        *code = 0;
    if (face == nullptr)
        return nullptr;

    // The face's map is remembered before the triangulation, both to scale the spacing floor and
    // to be put back at the end.
    m_pzPreviousMap = face->getTriangleMap();
    const bool isVirtual = face->isVirtual();
    bool installed = false;
    IMedialObject* medial = nullptr;
    try {
        if (cluster) {
            double distance = parameters.dPointSpacing;
            // Written as a negated comparison so that a NaN spacing also falls back to the
            // computed size.
            if (!(distance > spacingFloor(m_pzPreviousMap)))
                distance = computeElementSize(face);
            // Old clusters go first, so the loops carry points of this spacing alone when
            // triangulateFace reads them.
            clearFaceLoopPointClusters(face);
            buildFaceLoopPointClusters(face, distance);
        }

        result = triangulateFace(face, parameters);
        if (result != 0) {
            if (code != nullptr)
                *code = result;
            return nullptr;
        }

        // A previous map that the installation would release (any but the
        // face's loaded map) is taken off the face first: a real face gets
        // it back below.
        if (m_pzTriangleMap != nullptr && m_pzTriangleMap != face->getTriangleMap()) {
            if (!isVirtual && m_pzPreviousMap != nullptr && m_pzPreviousMap != face->getLoadedTriangleMap())
                face->detachTriangleMap();
            // From here the face carries the Delaunay map. The flag records it, so that the
            // restoring step below runs only after a real exchange.
            face->setTriangleMap(m_pzTriangleMap);
            installed = true;
        }

        AMedialObject* made = nullptr;
        // The constructor has its own handler: a failure becomes a code and control still reaches
        // the step that restores the face.
        try {
            made = new AMedialObject(face, parameters.bExactTolerance != 0);
        } catch (...) {
            if (!qorKnownCodeOfCurrentException(result))
                result = 1;
        }
        medial = made;
        if (medial != nullptr) {
            // The object sits on the face while it is computed. After a success it is detached and
            // handed to the caller; after a failure the detach is skipped, so it is still on the
            // face when returned.
            face->setMedialObject(medial);
            medial->setPruned(parameters.bPruned != 0);
            try {
                const int built = medial->compute2DMedialObject();
                if (built != 0)
                    throw built;
                if (qorDebugLevel() != 0) {
                    // The display switch is saved before the debug drawing and set back
                    // afterwards, so drawing does not change the user's setting.
                    const bool display = qorDisplaySwitchOn();
                    qorDebugUpdateDisplay();
                    qorDebugResetDisplay();
                    qorDebugShowElements(face->queryAppId(), face->getTriangleMap());
                    qorSetDisplaySwitch(display ? 1 : 0);
                }
                face->detachMedialObject();
            } catch (...) {
                if (!qorKnownCodeOfCurrentException(result))
                    result = 1;
            }
        }
    } catch (...) {
        if (!qorKnownCodeOfCurrentException(result))
            result = 1;
    }

    // A virtual face keeps the Delaunay map and its clusters; a real face gets its former map back
    // and loses the clusters.
    if (!isVirtual) {
        // Putting the previous map back releases the Delaunay map.
        if (installed && m_pzPreviousMap != nullptr) {
            // The member is cleared along with the exchange, because it would otherwise point to a
            // released map.
            face->setTriangleMap(m_pzPreviousMap);
            m_pzTriangleMap = nullptr;
        }
        clearFaceLoopPointClusters(face);
    }
    m_pzPreviousMap = nullptr;
    if (code != nullptr)
        *code = result;
    return medial;
}

// Builds one medial object per face and goes on after a failure. The result is the last nonzero
// code: codes 0, 36, 0 return 36.
int qorSurfacePointBasedMesher::buildMedialObjects(int count, IMeshFace* const* faces,
                                                   const MedialAxisGenerationParameters& parameters)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    int result = 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        int code = 0;
        IMedialObject* medial = buildMedialObject(face, parameters, &code, true);
        // Also a medial object whose build failed stays on its face.
        if (face != nullptr && medial != nullptr)
            face->setMedialObject(medial);
        if (code != 0)
            result = code;
    }
    qorPrintMedialObjectSummary(count, faces);
    return result;
}

// Sets the face's element size to the mean boundary segment length, lowers it for a narrow face,
// and returns the value set. Without a face or workspace it returns 1.0 and sets nothing.
double qorSurfacePointBasedMesher::computeElementSize(IMeshFace* face)
{
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    if (face == nullptr || workspace == nullptr)
        return 1.0;
    double a = CUtilMeshFace::meanBoundarySegmentLength(face);
    // The old size has to be read before the new one is set, since the narrowness test below
    // compares against the old one.
    const double before = faceElementSize(face);
    const double feature = qorOptionCache::getSmallFeatureFactor();
    face->setElementSize(a);

    double width = 0.0;
    face->queryHydraulicDiameter(&width);
    // With a feature factor of 1 and an old size of 10, a face counts as narrow below a width of
    // 12. A width of 0 means no usable diameter and leaves the mean length in force.
    if (width > 0.0 && width < kNarrowFactor * feature * before) {
        const int n = workspace->queryMeshEdgeCount();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
        // The vector is sized for the announced number of edges and then cut to the number
        // delivered. With no edges the query is not made, and no cap results.
        edges.resize(static_cast<size_t>(std::max(0, n > 0 ? workspace->queryAllMeshEdges(edges.data()) : 0)));
        // Edges without length give no cap: a zero size would make every
        // later spacing fall back to the loops' stored ones.
        double shortest = std::numeric_limits<double>::infinity();
        for (IMeshEdge* edge : edges) {
            const double length = edge != nullptr ? edge->queryLength() : 0.0;
            if (length > 0.0 && length < shortest)
                shortest = length;
        }
        // Infinity still standing means that no edge had a positive length. Otherwise a shortest
        // edge of 2 gives a cap of 0.5, which lowers a size of 3 to 0.5 and leaves 0.4 alone.
        if (shortest < std::numeric_limits<double>::infinity()) {
            const double cap = kShortEdgeShare * shortest;
            if (a > cap) {
                face->setElementSize(cap);
                a = cap;
            }
        }
    }
    return a;
}

// Leaves the new map in m_pzTriangleMap and returns 0, or returns a code with the member null. It
// does not install the map; buildMedialObject does that.
int qorSurfacePointBasedMesher::triangulateFace(IMeshFace* face, const MedialAxisGenerationParameters& parameters)
{
    if (face == nullptr)
        return 0;
    // Only a map made for this face may be installed on it.
    m_pzTriangleMap = nullptr;
    // Both loop checks come before the generator is touched: a collapsed or self-crossing boundary
    // encloses no region that could be triangulated.
    if (CUtilMeshFace::isOuterLoopStraight(face, 2)) {
        qorLogPrintf("ERROR the outer loop of this face is reduced to a line after projection\n");
        return 1;
    }
    if (CUtilMeshFace::checkLoopsSelfIntersection(face, 2)) {
        qorLogPrintf("Intersection found on face %d: aborting\n", face->queryLabel());
        return 1;
    }
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        I2DLinMeshGen* generator = tools != nullptr ? tools->get2DMesher(kDelaunayGenerator) : nullptr;
        if (generator == nullptr)
            throw kNotImplemented;
        generator->setFaceId(face->queryAppId());
        IFace* geometry = face->queryGeomFace();
        // The flag is set explicitly in both cases, so the generator does not keep the value of an
        // earlier face.
        generator->setSurfaceFlag(geometry != nullptr && geometry->hasRepeatedEdge() ? 1 : 0);

        IMeshLoop* largest = findLargestFaceLoop2D(face);
        if (largest == nullptr) {
            // Loop failures also put the face itself in state 1, unlike failures of the generator
            // or of the map, which are passed on as codes.
            face->setMeshState(1);
            throw kLoopsNotCreated;
        }
        largest->usePointCluster(true);

        const int loops = parameters.bSmoothLoops ? setSmoothedBoundaryLoops(face, generator, parameters)
                                                  : setBoundaryLoops(face, generator);
        if (loops != 0) {
            face->setMeshState(1);
            throw kLoopsNotCreated;
        }
        // The order is fixed: the loops are the input of Generate, and buildTriangleMap reads the
        // nodes and elements it produced.
        const int generated = generator->Generate();
        if (generated != 0)
            throw generated;
        const int stored = buildTriangleMap(face, generator);
        if (stored != 0)
            throw stored;
    } catch (...) {
        int code = 0;
        // Any other failure is a failure too, never a success.
        return qorKnownCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}

// Hands the loops' cluster points to the generator with one uniform size, the face's element size.
// Any loop that has no points, holds coincident ones or is refused by the generator fails the
// whole face.
int qorSurfacePointBasedMesher::setBoundaryLoops(IMeshFace* face, I2DLinMeshGen* generator)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    try {
        double h = faceElementSize(face);
        generator->setElementShape(kTriangleShape, &h);
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        // The first loop of the list is passed as the outer one and the others as inner loops, so
        // a list of 3 loops announces 2 inner ones. The list must therefore begin with the outer
        // loop.
        generator->setNumInnerLoops(static_cast<int>(loops.size()) - 1);
        std::vector<int> ids;
        std::vector<double> u;
        std::vector<double> v;
        std::vector<double> sizes;
        for (size_t i = 0; i < loops.size(); ++i) {
            const int n = readDiscretePoints(loops[i], ids, u, v);
            if (n < 1)
                throw kNoMemory;
            sizes.assign(static_cast<size_t>(n), h);
            displayPoints2D(n, ids.data(), u.data(), v.data(), 0, 0);
            if (hasCoincidentPoints2D(n, u.data(), v.data()) != 0)
                throw 1;
            // Inner loops are turned counterclockwise just like the outer one. Ids, coordinates
            // and sizes go through the same call so that their entries stay matched.
            if (!mutIsPolygonCCW(n, u.data(), v.data()))
                mutOrientPolygonCCW(n, ids.data(), u.data(), v.data(), sizes.data());
            // No ids are passed to the generator, so buildTriangleMap works with the generator's
            // own node numbers.
            const int taken = i == 0 ? generator->setOuterLoop(n, nullptr, u.data(), v.data(), sizes.data(), 0, 0, 0)
                                     : generator->addInnerLoop(n, nullptr, u.data(), v.data(), sizes.data(), 0, 0,
                                                               0, 0, 0);
            if (taken != 0)
                throw taken;
        }
    } catch (...) {
        int code = 0;
        return qorKnownCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}

// Copies the generator's nodes and triangles into a new map with both 2D and 3D points.
// m_pzTriangleMap is assigned as the last step, so a failure on the way leaves it as it was.
int qorSurfacePointBasedMesher::buildTriangleMap(IMeshFace* face, I2DLinMeshGen* generator)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    try {
        int nodes = 0;
        int triangles = 0;
        generator->queryMeshCount(0, &nodes);
        generator->queryMeshCount(1, &triangles);
        // A negative count would become a huge size_t in the conversion below, so it is raised to
        // 0 first.
        nodes = std::max(nodes, 0);
        triangles = std::max(triangles, 0);
        const size_t n = static_cast<size_t>(nodes);
        const size_t t = static_cast<size_t>(triangles);

        const int first = 1;
        std::vector<double> uv(2 * n, 0.0);
        if (nodes > 0 && generator->queryNodes(&nodes, &first, uv.data()) != 0)
            throw kTriangleMapError;
        std::vector<int> counts(t, 0);
        // The generator writes four corner places per element, and the fourth is not used for
        // triangles. The fill of -1 makes a corner that was never written fail the range check.
        std::vector<int> corners(4 * t, -1);
        if (triangles > 0 && generator->queryElements(&triangles, &first, counts.data(), nullptr, corners.data()) != 0)
            throw kTriangleMapError;
        std::vector<int> connectivity(3 * t, 0);
        for (size_t e = 0; e < t; ++e)
            for (size_t k = 0; k < 3; ++k) {
                // Generator nodes count from 1 and map nodes from 0: with 10 nodes, corners 1 to
                // 10 become 0 to 9. An unwritten -1 becomes -2 and is refused.
                const int node = corners[4 * e + k] - 1;
                if (node < 0 || node >= nodes)
                    throw kTriangleMapError;
                connectivity[3 * e + k] = node;
            }

        // Every node gets its 3-D point: the Delaunay generator places no
        // node of its own before the boundary points.
        std::vector<double> xyz(3 * n, 0.0);
        ISpaceStrategy* strategy = face->getSpaceStrategy();
        for (size_t p = 0; p < n; ++p) {
            double* point = xyz.data() + 3 * p;
            // Without a space strategy the face is taken as lying in its parameter plane: u and v
            // become x and y, and z stays 0 from the initial fill.
            if (strategy == nullptr) {
                point[0] = uv[2 * p];
                point[1] = uv[2 * p + 1];
                continue;
            }
            // A point that cannot be mapped keeps (0, 0, 0).
            if (strategy->mapToSpace(uv[2 * p], uv[2 * p + 1], point, point + 1, point + 2, 0) != 0)
                std::fill(point, point + 3, 0.0);
        }

        // The smart pointer owns the map until the release below, so the throw for an empty map
        // frees it.
        auto map = std::make_unique<TriMapFacade>(face->queryAppId(), triangles, nodes, connectivity.data(),
                                                  uv.data(), xyz.data(), nullptr);
        if (qorDebugDisplayFlag()) {
            char name[64];
            std::snprintf(name, sizeof(name), "Delaunay2D_for_MO_%d", face->queryAppId());
            std::vector<int> properties;
            map->WriteMesh(1, name, 2, properties);
        }
        // A map without nodes or triangles is an error here, which also covers a generator that
        // reported success but produced nothing.
        if (map->GetNumNodes() <= 0 || map->GetNumTriangles() <= 0)
            throw kTriangleMapError;
        // The previous pointer is replaced, not released: that map belongs to
        // the face it was installed on.
        m_pzTriangleMap = map.release();
    } catch (...) {
        int code = 0;
        return qorKnownCodeOfCurrentException(code) ? code : 1;
    }
    return 0;
}
