#include "C2DCMUMeshGen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "CQorUnvWrite.h"
#include "ERROR_assertion.h"
#include "INode.h"
#include "PlanarLoopTools.h"
#include "cmu_triangulate.h"
#include "mutPolygonOrientation.h"
#include "mutTriangulate.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

constexpr const char* kSourceFile = "mesh2d/C2DCMUMeshGen";

// Failures of the triangulator set-up inside Generate: every one answers 1
// except a failed triangulation, which answers the triangulator's code.
enum TriangleSetupErrors { kUnsupportedMode = 0, kNoMemory = 1, kSetupFailed = 2, kTriangulationFailed = 3 };

constexpr double kHoleTolerance = 1e-9;

// The meshing mode of an adaptive remesh.
constexpr int kAdaptiveMeshingMode = 10;

// Quality refinement also bounds the triangle area by the element size s
// handed in: 1.5 times the area of the equilateral triangle of side s.
// Refinement leaves triangles between about a third of the bound and the
// whole of it, two thirds of it on average: about as many triangles as
// equilateral ones of side s would take, with sides near s.
constexpr double kAreaBoundPerSquaredSize = 1.5 * 0.43301270189221932;  // 1.5 * sqrt(3) / 4

// The request's size function turned into the triangulator's local area
// bound: the same bound per squared size as the element size takes.
struct LocalAreaBound {
    SizeCallback size = nullptr;
    double toPlane = 1.0;
    double defaultSize = 0.0;
};

double localAreaBound(double u, double v, void* data)
{
    const LocalAreaBound* field = static_cast<const LocalAreaBound*>(data);
    const double size = field->size(u, v, 0.0, field->defaultSize) * field->toPlane;
    // No size there (the map answers -1 outside itself): the element size's
    // bound holds.
    return std::isfinite(size) && size > 0.0 ? kAreaBoundPerSquaredSize * size * size : -1.0;
}

template <class T>
T* allocateTriangulatorArray(size_t count)
{
    if (count == 0)
        return nullptr;
    void* memory = tri_malloc(count * sizeof(T));
    if (memory == nullptr)
        throw kNoMemory;
    return static_cast<T*>(memory);
}

}  // namespace

C2DCMUMeshGen::C2DCMUMeshGen() = default;

C2DCMUMeshGen::~C2DCMUMeshGen() = default;

void C2DCMUMeshGen::setFaceId(int faceId)
{
    m_nFaceId = faceId;
    // The request keeps it too, so that queryFaceId answers it.
    A2DMeshGeneration::setFaceId(faceId);
}

void C2DCMUMeshGen::setQualityMode(int value)
{
    if (value > 1)
        m_nQualityMode = 1;
}

int C2DCMUMeshGen::setNumInnerLoops(int count)
{
    m_nDeclaredInnerLoops = count;
    m_nLoops = count + 1;
    return 0;
}

void C2DCMUMeshGen::startLoopSet()
{
    m_nTriangulatorPoints = 0;
    m_nPoints = 0;
    m_nLoops = m_nDeclaredInnerLoops + 1;
    m_LoopFirstPoint.clear();
    m_LoopSize.clear();
    m_Points.clear();
    m_Segments.clear();
    m_Triangles.clear();
    m_PointNodeNumbers.clear();
    m_NodeMap.clear();
    m_ScarNodeIndex.clear();
    m_SeamHoles.clear();
    m_nTriangles = 0;
    m_bPointsAdded = 0;
    m_LastLoopIndex = 0;
    m_nLastNodeNumber = 0;
    m_dBoundaryLengthUV = 0.0;
    m_dBoundaryLength3D = 0.0;
}

void C2DCMUMeshGen::addBoundaryLengths(int n, INode* const* nodes, const double* u, const double* v)
{
    double previous[3] = {0.0, 0.0, 0.0};
    nodes[n - 1]->queryCoordinates(previous);
    for (int i = 0, last = n - 1; i < n; last = i++) {
        double point[3] = {0.0, 0.0, 0.0};
        nodes[i]->queryCoordinates(point);
        m_dBoundaryLength3D += std::hypot(point[0] - previous[0], point[1] - previous[1], point[2] - previous[2]);
        m_dBoundaryLengthUV += std::hypot(u[i] - u[last], v[i] - v[last]);
        std::copy(point, point + 3, previous);
    }
}

void C2DCMUMeshGen::restoreInputPoints()
{
    // After a refinement the points list ends with the added points; the
    // input points are its first m_nTriangulatorPoints entries.
    if (m_bPointsAdded) {
        m_nPoints = m_nTriangulatorPoints;
        m_Points.resize(2 * static_cast<size_t>(m_nPoints));
        m_bPointsAdded = 0;
    }
}

int C2DCMUMeshGen::prepareLoop(int n, INode* const* nodes, const double* u, const double* v, int scarFlag)
{
    const int base = m_nPoints;
    m_LoopPoints.clear();
    m_LoopNodes.clear();
    if (n < 1)
        return 0;
    m_LoopPoints.reserve(2 * static_cast<size_t>(n));

    // A node array with a missing entry cannot number the loop: its points
    // are taken as a loop without node objects.
    if (nodes != nullptr && std::find(nodes, nodes + n, nullptr) != nodes + n)
        nodes = nullptr;
    int distinct = n;
    if (nodes != nullptr) {
        m_LoopIds.clear();
        m_LoopIds.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            m_LoopIds.push_back(nodes[i]->queryId());
        std::sort(m_LoopIds.begin(), m_LoopIds.end());
        distinct = static_cast<int>(std::unique(m_LoopIds.begin(), m_LoopIds.end()) - m_LoopIds.begin());
    }

    if (nodes == nullptr || distinct == n) {
        // Plain loop: every point in the order handed in, closed.
        for (int i = 0; i < n; ++i) {
            m_LoopPoints.push_back(u[i]);
            m_LoopPoints.push_back(v[i]);
        }
        for (int i = 1; i < n; ++i)
            m_Segments.emplace_back(base + i - 1, base + i);
        m_Segments.emplace_back(base + n - 1, base);
        if (nodes != nullptr) {
            addBoundaryLengths(n, nodes, u, v);
            m_LoopNodes.assign(nodes, nodes + n);
            if (static_cast<int>(m_LoopNodes.size()) != n)
                qorLogPrintf(" m_LastLoopIndex %d  unique nodes %d index %d\n", m_LastLoopIndex, distinct,
                             static_cast<int>(m_LoopNodes.size()));
        }
        return 0;
    }

    // A loop with repeated nodes runs along open curves and back: keep each
    // node's first occurrence and join the kept points by a tree of segments.
    // Node positions are looked up among the nodes of this loop only.
    m_ScarNodeIndex.clear();
    const size_t segmentsBefore = m_Segments.size();
    auto keep = [&](int i) {
        const int index = static_cast<int>(m_LoopNodes.size());
        m_LoopNodes.push_back(nodes[i]);
        m_LoopPoints.push_back(u[i]);
        m_LoopPoints.push_back(v[i]);
        m_ScarNodeIndex.emplace(nodes[i], index);
        return index;
    };
    int current = keep(0);
    bool added = true;
    for (int i = 1; i < n; ++i) {
        const auto found = m_ScarNodeIndex.find(nodes[i]);
        if (found == m_ScarNodeIndex.end()) {
            const int index = keep(i);
            m_Segments.emplace_back(base + current, base + index);
            current = index;
            added = true;
            continue;
        }
        const int stored = found->second;
        if (added && i >= 2 && nodes[i - 2]->queryId() != nodes[i]->queryId() && stored != current)
            m_Segments.emplace_back(base + current, base + stored);
        current = stored;
        added = false;
    }
    if (current != 1 && current != 0)
        m_Segments.emplace_back(base + current, base);

    const int kept = static_cast<int>(m_LoopNodes.size());
    const int loopSegments = static_cast<int>(m_Segments.size() - segmentsBefore);
    const int totalSegments = static_cast<int>(m_Segments.size());
    if (scarFlag != 0) {
        if (distinct != loopSegments + 1)
            qorLogPrintf(" Scar loop - m_LastLoopIndex %d Seg = %d unique nodes %d nLoopSegments %d\n",
                         m_LastLoopIndex, totalSegments, distinct, loopSegments);
    } else if (kept != distinct) {
        qorLogPrintf(" Not a scar loop - m_LastLoopIndex %d Seg = %d unique nodes %d nLoopSegments %d\n",
                     m_LastLoopIndex, totalSegments, distinct, loopSegments);
    }
    return 0;
}

void C2DCMUMeshGen::recordLoop(int kept)
{
    if (kept < 2) {
        --m_nLoops;
        return;
    }
    m_LoopFirstPoint.push_back(m_nPoints);
    m_LoopSize.push_back(kept);
    ++m_LastLoopIndex;
}

void C2DCMUMeshGen::appendLoopPoints()
{
    const int kept = static_cast<int>(m_LoopPoints.size() / 2);
    m_Points.insert(m_Points.end(), m_LoopPoints.begin(), m_LoopPoints.end());
    m_nPoints += kept;
    // Every kept node object gets the next node number: within one loop
    // the kept nodes are distinct.
    for (INode* node : m_LoopNodes) {
        const int number = ++m_nLastNodeNumber;
        m_PointNodeNumbers.push_back(number);
        m_NodeMap[number - 1] = node;
    }
}

int C2DCMUMeshGen::takeLoop(int n, INode* const* nodes, const double* u, const double* v, int scarFlag, bool outer)
{
    restoreInputPoints();
    const int result = prepareLoop(n, nodes, u, v, scarFlag);
    const int kept = static_cast<int>(m_LoopPoints.size() / 2);
    if (outer && kept < n && nodes != nullptr && std::find(nodes, nodes + n, nullptr) == nodes + n)
        addSeamHolePoints(n, nodes, u, v);
    if (!outer && scarFlag != 0)
        --m_nLoops;
    else
        recordLoop(kept);
    appendLoopPoints();
    return result;
}

int C2DCMUMeshGen::setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* /*sizes*/,
                                unsigned char scarLoop, unsigned char /*singleLoop*/, int /*patternMode*/)
{
    startLoopSet();
    return takeLoop(n, nodes, u, v, scarLoop, true);
}

int C2DCMUMeshGen::addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* /*sizes*/, int /*entityId*/,
                                int /*softPointId*/, unsigned char scarLoop, unsigned char /*loopFlag*/,
                                unsigned char /*keepOrientation2*/)
{
    takeLoop(n, nodes, u, v, scarLoop, false);
    return 0;
}

int C2DCMUMeshGen::queryMeshCount(int which, int* count)
{
    if (count == nullptr)
        return 1;
    switch (which) {
    case 0: *count = m_nPoints; return 0;
    case 1: *count = m_nTriangles; return 0;
    case 2: *count = m_nTriangulatorPoints; return 0;
    default: return 1;
    }
}

int C2DCMUMeshGen::queryNodes(const int* n, const int* first, double* uv)
{
    if (n == nullptr || *n < 1)
        return 0;
    // Only points that exist are read; a range outside them writes nothing.
    if (first == nullptr || uv == nullptr || *first < 1 || *first > m_nPoints || *n > m_nPoints - *first + 1)
        return 1;
    const double* source = m_Points.data() + 2 * static_cast<size_t>(*first - 1);
    std::copy(source, source + 2 * static_cast<size_t>(*n), uv);
    return 0;
}

int C2DCMUMeshGen::queryElements(const int* n, const int* first, int* nodeCounts, int* marks, int* nodes)
{
    constexpr int kElementNotFound = 16;
    if (n == nullptr || *n < 1)
        return 0;
    if (first == nullptr || nodes == nullptr || *first < 1 || *first > m_nTriangles ||
        *n > m_nTriangles - *first + 1)
        return kElementNotFound;
    for (int i = 0; i < *n; ++i) {
        const int32_t* triangle = m_Triangles.data() + 3 * static_cast<size_t>(*first - 1 + i);
        if (nodeCounts != nullptr)
            nodeCounts[i] = 3;
        if (marks != nullptr)
            marks[i] = 0;
        nodes[4 * i] = triangle[0];
        nodes[4 * i + 1] = triangle[1];
        nodes[4 * i + 2] = triangle[2];
        nodes[4 * i + 3] = -1;
    }
    return 0;
}

int* C2DCMUMeshGen::queryBoundaryNodeIds()
{
    return m_PointNodeNumbers.empty() ? nullptr : m_PointNodeNumbers.data();
}

GeneratorNodeMap* C2DCMUMeshGen::queryNodeMap()
{
    return &m_NodeMap;
}

void C2DCMUMeshGen::copyMeshOut(std::vector<MeshNode2D>* nodes, std::vector<MeshElement2D>* elements)
{
    if (nodes != nullptr) {
        nodes->reserve(nodes->size() + static_cast<size_t>(m_nPoints));
        for (int i = 0; i < m_nPoints; ++i) {
            MeshNode2D node;
            node.id = i + 1;
            node.tag = 0;
            node.u = m_Points[2 * static_cast<size_t>(i)];
            node.v = m_Points[2 * static_cast<size_t>(i) + 1];
            node.work = 0;
            node.size = 10000.0;
            node.aux0 = 0;
            node.aux1 = 0;
            node.flags = 0;
            nodes->push_back(node);
        }
    }
    if (elements != nullptr) {
        elements->reserve(elements->size() + static_cast<size_t>(m_nTriangles));
        for (int i = 0; i < m_nTriangles; ++i) {
            MeshElement2D element;
            element.id = i + 1;
            element.nodeCount = 3;
            for (int k = 0; k < 3; ++k)
                element.nodes[k] = m_Triangles[3 * static_cast<size_t>(i) + k];
            element.nodes[3] = 0;
            element.kind = 0;
            element.reserved = 0;
            elements->push_back(element);
        }
    }
}

int C2DCMUMeshGen::Generate()
{
    const bool display = qorDebugDisplayFlag();
    if (display)
        qorDebugUpdateDisplay();

    TriangulatorRecord in{};
    TriangulatorRecord out{};
    int triangulatorCode = 0;
    int result = 0;
    try {
        restoreInputPoints();
        m_Triangles.clear();
        m_nTriangles = 0;
        m_nTriangulatorPoints = 0;
        triangulate(in, out, triangulatorCode);
    } catch (const std::logic_error& error) {
        // The space flag of the message's format has no effect on a string.
        qorLogPrintf(" C2DCMUMeshGen::Generate : Logic error - %s\n", error.what());
        result = 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" C2DCMUMeshGen::Generate Exception thrown - %s\n", error.what());
        result = 1;
    } catch (TriangleSetupErrors error) {
        result = error == kTriangulationFailed ? triangulatorCode : 1;
    } catch (...) {
        tri_free_record(&in);
        tri_free_record(&out);
        qorRethrowIfNotBuiltOrAborted();
        result = 1;
    }
    tri_free_record(&in);
    tri_free_record(&out);
    if (result != 0) {
        // A failed generation leaves no mesh behind.
        m_Triangles.clear();
        m_nTriangles = 0;
        restoreInputPoints();
    }
    if (display)
        qorDebugUpdateDisplay();
    return result;
}

std::string C2DCMUMeshGen::areaSwitch()
{
    const MeshRequest2D* request = getRequest();
    // The size is a length in space; the loops' lengths in the plane and in
    // space turn it into the plane.  Loops handed in without node objects
    // tell no such ratio: no bound then.
    const double toPlane = m_dBoundaryLengthUV / m_dBoundaryLength3D;
    const double size = (request != nullptr ? request->dElementSize : 0.0) * toPlane;
    const double bound = kAreaBoundPerSquaredSize * size * size;
    if (!(size > 0.0) || !std::isfinite(bound) || !(bound > 0.0))
        return std::string();
    char text[40];
    std::snprintf(text, sizeof text, "a%.17g", bound);
    return text;
}

void C2DCMUMeshGen::triangulate(TriangulatorRecord& in, TriangulatorRecord& out, int& triangulatorCode)
{
    const int nPoints = m_nPoints;
    in.pointList = allocateTriangulatorArray<double>(2 * static_cast<size_t>(std::max(nPoints, 0)));
    std::copy(m_Points.begin(), m_Points.begin() + 2 * static_cast<ptrdiff_t>(std::max(nPoints, 0)), in.pointList);
    in.numberOfPoints = nPoints;

    m_WorkU.resize(static_cast<size_t>(std::max(nPoints, 0)));
    m_WorkV.resize(static_cast<size_t>(std::max(nPoints, 0)));
    for (int i = 0; i < nPoints; ++i) {
        m_WorkU[static_cast<size_t>(i)] = m_Points[2 * static_cast<size_t>(i)];
        m_WorkV[static_cast<size_t>(i)] = m_Points[2 * static_cast<size_t>(i) + 1];
    }
    if (hasCoincidentPoints2D(nPoints, m_WorkU.data(), m_WorkV.data()))
        throw std::logic_error("Triangle Mesher Error - coincident nodes were found");

    const size_t nSegments = m_Segments.size();
    in.segmentList = allocateTriangulatorArray<int64_t>(2 * nSegments);
    for (size_t i = 0; i < nSegments; ++i) {
        in.segmentList[2 * i] = m_Segments[i].first;
        in.segmentList[2 * i + 1] = m_Segments[i].second;
    }
    in.numberOfSegments = static_cast<int64_t>(nSegments);

    ERROR_ASSERT_AT(m_nLoops == m_LastLoopIndex, kSourceFile, __LINE__);
    // Hole points are found for the recorded inner loops only; a loop count
    // that does not match them would read loops that were never handed in.
    if (m_nLoops != m_LastLoopIndex)
        throw std::logic_error("Triangle Mesher failed - the loops handed in do not match the loop count");

    const int nHoles = std::max(m_nLoops - 1, 0);
    const int nSeamHoles = static_cast<int>(m_SeamHoles.size() / 2);
    in.holeList = allocateTriangulatorArray<double>(2 * static_cast<size_t>(nHoles + nSeamHoles));
    in.numberOfHoles = nHoles + nSeamHoles;
    for (int i = 1; i <= nHoles; ++i)
        if (!getPointInsideHole(i, in.holeList[2 * (i - 1)], in.holeList[2 * (i - 1) + 1]))
            throw std::logic_error("Triangle Mesher failed  - GetPointInsideHole");
    std::copy(m_SeamHoles.begin(), m_SeamHoles.end(), in.holeList + 2 * nHoles);

    if (m_bDumpInput) {
        writeInputDumps(in);
        mutPrintTriangulation(&in, 0, 0, 0, 1, 0, 0);
    }

    std::string switches;
    if (m_nQualityMode == 0)
        switches = "pzYYBPQ";
    else if (m_nQualityMode == 1)
        switches = "pzqYYBPQ" + areaSwitch();
    else
        throw kUnsupportedMode;
    // In an adaptive remesh the bound follows the face's size map of the
    // analysis sizes: one bound over the face would mesh a refined or
    // coarsened region at the face's size.
    const MeshRequest2D* request = getRequest();
    const qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const bool adaptive = tools != nullptr && tools->getMeshingMode() == kAdaptiveMeshingMode;
    LocalAreaBound local;
    if (adaptive && m_nQualityMode == 1 && request != nullptr && request->iSizeFunctionMode == 1 &&
        request->pfSizeFunction != nullptr && m_dBoundaryLength3D > 0.0) {
        local.size = request->pfSizeFunction;
        local.toPlane = m_dBoundaryLengthUV / m_dBoundaryLength3D;
        local.defaultSize = request->dElementSize;
    }
    triangulatorCode = local.size != nullptr
                           ? mutTriangulateSized(switches.c_str(), &in, &out, nullptr, &localAreaBound, &local)
                           : mutTriangulate(switches.c_str(), &in, &out, nullptr);
    if (triangulatorCode != 0)
        throw kTriangulationFailed;

    m_nTriangulatorPoints = nPoints;
    if (m_bDumpInput)
        mutPrintTriangulation(&out, 0, 1, 0, 0, 0, 0);
    const bool pointsAdded = out.numberOfPoints > nPoints;
    if (out.numberOfTriangles <= 0 || out.triangleList == nullptr)
        throw std::logic_error(
            "Triangle Mesher failed to produce a mesh - no triangles - check that your outer loop is closed!.");

    const int64_t corners = out.numberOfCorners > 0 ? out.numberOfCorners : 3;
    m_Triangles.reserve(3 * static_cast<size_t>(out.numberOfTriangles));
    for (int64_t t = 0; t < out.numberOfTriangles; ++t) {
        for (int k = 0; k < 3; ++k)
            m_Triangles.push_back(static_cast<int32_t>(out.triangleList[t * corners + k] + 1));
        ++m_nTriangles;
    }
    if (pointsAdded) {
        // The triangulator keeps the input points first and in order, so
        // the boundary numbering stays valid.
        m_Points.assign(out.pointList, out.pointList + 2 * out.numberOfPoints);
        m_nPoints = static_cast<int>(out.numberOfPoints);
        m_bPointsAdded = 1;
    }
}

bool C2DCMUMeshGen::getPointInsideHole(int loop, double& holeU, double& holeV) const
{
    if (loop < 1 || loop >= static_cast<int>(m_LoopFirstPoint.size()))
        return false;
    const int first = m_LoopFirstPoint[static_cast<size_t>(loop)];
    const int size = m_LoopSize[static_cast<size_t>(loop)];
    if (size < 2)
        return false;
    // The loop's points, from the coordinate work arrays of Generate.
    const double* loopU = m_WorkU.data() + first;
    const double* loopV = m_WorkV.data() + first;
    const double pu = loopU[size - 2];
    const double pv = loopV[size - 2];
    const double qu = loopU[size - 1];
    const double qv = loopV[size - 1];
    const double dx = qu - pu;
    const double dy = qv - pv;
    if (std::fabs(dx) + std::fabs(dy) < kHoleTolerance)
        return false;
    const double mu = 0.5 * (pu + qu);
    const double mv = 0.5 * (pv + qv);

    // Candidates on the perpendicular through the midpoint, left of P->Q
    // unless the first left candidate is too close to the segment's line.
    double side = 1.0;
    {
        const double cu = mu - 0.15 * dy;
        const double cv = mv + 0.15 * dx;
        if (dx * (cv - pv) - dy * (cu - pu) < kHoleTolerance)
            side = -1.0;
    }
    // The preferred side holds the hole's inside for a loop handed in
    // counter-clockwise; for one handed in the other way the other side does.
    for (int attempt = 0; attempt < 2; ++attempt, side = -side) {
        for (int k = 0; k < 8; ++k) {
            const double m = 0.15 + 0.1 * k;
            const double cu = mu - side * m * dy;
            const double cv = mv + side * m * dx;
            int status = 0;
            if (mutPointInPolygon2D(cu, cv, size, loopU, loopV, kHoleTolerance, &status) == 1) {
                holeU = cu;
                holeV = cv;
                return true;
            }
        }
    }
    return false;
}

void C2DCMUMeshGen::addSeamHolePoints(int n, INode* const* nodes, const double* u, const double* v)
{
    // The walk is cut into simple cycles at every node met again (a stack of
    // positions, each node's place on it by id).  The loop's own orientation
    // is that of its area; a cycle of the other orientation bounds a region
    // the loop leaves out.  Back-and-forth runs (the seam) enclose nothing.
    double loopArea = 0.0;
    double uMin = u[0], uMax = u[0], vMin = v[0], vMax = v[0];
    for (int i = 0, last = n - 1; i < n; last = i++) {
        loopArea += (u[last] - u[0]) * (v[i] - v[0]) - (u[i] - u[0]) * (v[last] - v[0]);
        uMin = std::min(uMin, u[i]);
        uMax = std::max(uMax, u[i]);
        vMin = std::min(vMin, v[i]);
        vMax = std::max(vMax, v[i]);
    }
    const double extent = std::max(uMax - uMin, vMax - vMin);
    if (!(extent > 0.0) || !std::isfinite(loopArea) || loopArea == 0.0)
        return;
    const double areaFloor = 1e-12 * extent * extent;

    // Each node's place on the stack by the rank of its id (-1 off it).
    m_LoopIds.clear();
    for (int i = 0; i < n; ++i)
        m_LoopIds.push_back(nodes[i]->queryId());
    std::sort(m_LoopIds.begin(), m_LoopIds.end());
    m_LoopIds.erase(std::unique(m_LoopIds.begin(), m_LoopIds.end()), m_LoopIds.end());
    auto rankOf = [this](int id) {
        return static_cast<size_t>(std::lower_bound(m_LoopIds.begin(), m_LoopIds.end(), id) - m_LoopIds.begin());
    };
    std::vector<int>& place = m_CyclePlace;
    place.assign(m_LoopIds.size(), -1);
    std::vector<int>& stack = m_CycleStack;
    stack.clear();
    stack.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const int position = i % n;
        const size_t rank = rankOf(nodes[position]->queryId());
        if (place[rank] < 0) {
            if (i == n)
                break;
            place[rank] = static_cast<int>(stack.size());
            stack.push_back(position);
            continue;
        }
        // The cycle from the node's place to the top of the stack.
        const size_t from = static_cast<size_t>(place[rank]);
        const size_t size = stack.size() - from;
        if (size >= 3) {
            m_CycleU.clear();
            m_CycleV.clear();
            double area = 0.0, longest = 0.0;
            size_t longestAt = 0;
            for (size_t k = from; k < stack.size(); ++k) {
                m_CycleU.push_back(u[stack[k]]);
                m_CycleV.push_back(v[stack[k]]);
            }
            for (size_t k = 0, last = size - 1; k < size; last = k++) {
                area += (m_CycleU[last] - m_CycleU[0]) * (m_CycleV[k] - m_CycleV[0]) -
                        (m_CycleU[k] - m_CycleU[0]) * (m_CycleV[last] - m_CycleV[0]);
                const double length = std::hypot(m_CycleU[k] - m_CycleU[last], m_CycleV[k] - m_CycleV[last]);
                if (length > longest) {
                    longest = length;
                    longestAt = k;
                }
            }
            if (std::fabs(area) > areaFloor && (area > 0.0) != (loopArea > 0.0) && longest > 0.0) {
                // A point inside the cycle beside its longest side.
                const size_t back = longestAt == 0 ? size - 1 : longestAt - 1;
                const double pu = m_CycleU[back], pv = m_CycleV[back];
                const double du = m_CycleU[longestAt] - pu, dv = m_CycleV[longestAt] - pv;
                const double mu = pu + 0.5 * du, mv = pv + 0.5 * dv;
                const double tolerance = 1e-9 * longest;
                bool placed = false;
                for (int k = 0; k < 8 && !placed; ++k) {
                    for (const double side : {1.0, -1.0}) {
                        const double m = (0.15 + 0.1 * k) * side;
                        const double cu = mu - m * dv, cv = mv + m * du;
                        int status = 0;
                        if (mutPointInPolygon2D(cu, cv, static_cast<int>(size), m_CycleU.data(), m_CycleV.data(),
                                                tolerance, &status) == 1 &&
                            status == 0) {
                            m_SeamHoles.push_back(cu);
                            m_SeamHoles.push_back(cv);
                            placed = true;
                            break;
                        }
                    }
                }
            }
        }
        for (size_t k = from + 1; k < stack.size(); ++k)
            place[rankOf(nodes[stack[k]]->queryId())] = -1;
        stack.resize(from + 1);
        if (i == n)
            break;
    }
}

void C2DCMUMeshGen::writeInputDumps(const TriangulatorRecord& in) const
{
    const std::string faceId = std::to_string(m_nFaceId);
    const int nPoints = static_cast<int>(in.numberOfPoints);
    const int nSegments = static_cast<int>(in.numberOfSegments);
    const int nHoles = static_cast<int>(in.numberOfHoles);

    // The ".poly" file goes to the report directory, and only when one is named.
    if (const char* directory = qorReportDirectory()) {
        const std::string path = std::string(directory) + "CMU_input_FID_" + faceId + ".poly";
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            std::fprintf(file, "%d\t%d\t%d\t%d\n", nPoints, 2, 0, 1);
            for (int i = 0; i < nPoints; ++i)
                std::fprintf(file, "%d\t%lf\t%lf\t%lf\t\n", i + 1, in.pointList[2 * i], in.pointList[2 * i + 1], 0.01);
            std::fprintf(file, "%d\t%d\n", nSegments, 0);
            for (int i = 0; i < nSegments; ++i)
                std::fprintf(file, "%d\t%d\t%d\n", i + 1, static_cast<int>(in.segmentList[2 * i] + 1),
                             static_cast<int>(in.segmentList[2 * i + 1] + 1));
            std::fprintf(file, "%d\n", nHoles);
            for (int i = 0; i < nHoles; ++i)
                std::fprintf(file, "%d\t%lf\t%lf\n", i + 1, in.holeList[2 * i], in.holeList[2 * i + 1]);
            std::fclose(file);
        }
    }

    CQorUnvWrite writer(("cmu_PLSG_input_FID_" + faceId + ".unv").c_str(), true);
    FILE* file = writer.queryFile();
    if (file == nullptr)
        return;
    CQorUnvWrite::writeDelimiter(file);
    CQorUnvWrite::beginNodes(file);
    for (int i = 0; i < nPoints; ++i) {
        const double point[3] = {in.pointList[2 * i], in.pointList[2 * i + 1], 0.0};
        CQorUnvWrite::writeNodeRecord(file, i + 1, point);
    }
    for (int i = 0; i < nHoles; ++i) {
        const double point[3] = {in.holeList[2 * i], in.holeList[2 * i + 1], 0.0};
        CQorUnvWrite::writeNodeRecord(file, nPoints + i + 1, point);
    }
    CQorUnvWrite::writeDelimiter(file);
    if (nSegments > 0) {
        CQorUnvWrite::writeDelimiter(file);
        CQorUnvWrite::beginElements(file);
        for (int i = 0; i < nSegments; ++i) {
            const int32_t ends[2] = {static_cast<int32_t>(in.segmentList[2 * i]),
                                     static_cast<int32_t>(in.segmentList[2 * i + 1])};
            CQorUnvWrite::writeBeamRecord(file, i + 1, ends, 1, 1, 1, 7);
        }
        CQorUnvWrite::writeDelimiter(file);
    }
}
