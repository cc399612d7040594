/*
 * Builds and maintains an edge between two mesh vertices, keeping the topology links, the sizes
 * and the interval count in step. Vertices are bounds of the edge and faces are its uses, so face
 * queries walk the use list and filter it by type. Tessellation reads the geometry vertices, while
 * point evaluation reads the mesh nodes of the same vertices, so the two can be available at
 * different times. Size queries average over the faces. Changing the element size drops the
 * interval count, which has to be raised again afterwards.
 */
#include "CMeshRepairEdge.h"

#include <algorithm>

#include "CFeWorkSpace.h"
#include "CMeshEdgeSurfCurvature.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVertex.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"

namespace {

// The two interfaces are reached by a cross-cast; a null vertex, or one that is no topology,
// yields null.
ITopology* topologyOf(IMeshVertex* vertex) { return dynamic_cast<ITopology*>(vertex); }
INode* nodeOf(const IMeshVertex* vertex) { return vertex ? vertex->queryNode() : nullptr; }
IVertex* geomVertexOf(const IMeshVertex* vertex) { return vertex ? vertex->queryGeomVertex() : nullptr; }

}  // namespace

// Both link directions are made here: the vertex becomes a bound of the edge and the edge is
// entered at the vertex. A null vertex is skipped, leaving the edge open at that end.
CMeshRepairEdge::CMeshRepairEdge(int id, IEdge* geomEdge, IMeshVertex* startVertex, IMeshVertex* endVertex)
    : AMeshGeometry(id, 1), m_pGeomEdge(geomEdge), m_pStartVertex(startVertex), m_pEndVertex(endVertex)
{
    m_zNodes.reserve(10);
    m_zElements.reserve(10);
    m_zSuperEdges.reserve(10);
    m_pSizeControl = new CurveSizeControl(this);
    for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
        if (vertex) {
            addBound(topologyOf(vertex));
            vertex->addEdge(this);
        }
}

CMeshRepairEdge::~CMeshRepairEdge()
{
    // Only the size control is owned and deleted. The lists just drop their pointers; the nodes,
    // elements and super edges live on.
    delete m_pSizeControl;
    m_zNodes.clear();
    m_zElements.clear();
    std::vector<ISuperMeshEdge*>().swap(m_zSuperEdges);
}

// ---- vertices and faces

void CMeshRepairEdge::queryVertices(IMeshVertex** pair)
{
    pair[0] = m_pStartVertex;
    pair[1] = m_pEndVertex;
}

void CMeshRepairEdge::addFace(IMeshFace* face)
{
    if (ITopology* use = dynamic_cast<ITopology*>(face))
        addUse(use);
}

void CMeshRepairEdge::removeFace(IMeshFace* face)
{
    if (ITopology* use = dynamic_cast<ITopology*>(face))
        removeUse(use);
}

void CMeshRepairEdge::bindVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return;
    addBound(topologyOf(vertex));
    vertex->addEdge(this);
}

// Undoes both directions of bindVertex, but leaves the member pointer to the caller, which
// replaces it at once.
void CMeshRepairEdge::unbindVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return;
    removeBound(topologyOf(vertex));
    if (ITopology* topology = topologyOf(vertex))
        topology->removeUse(this);
}

void CMeshRepairEdge::setStartVertex(IMeshVertex* vertex)
{
    // The old vertex must be released while the member still points to it; after the assignment
    // the edge could no longer find it. Passing null leaves this end without a vertex.
    unbindVertex(m_pStartVertex);
    m_pStartVertex = vertex;
    bindVertex(vertex);
}

void CMeshRepairEdge::setEndVertex(IMeshVertex* vertex)
{
    unbindVertex(m_pEndVertex);
    m_pEndVertex = vertex;
    bindVertex(vertex);
}

void CMeshRepairEdge::queryFaces(std::vector<IMeshFace*>& out)
{
    out.clear();
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            out.push_back(face);
}

// The caller provides the array. One slot per use is enough, since each use yields at most one
// face.
int CMeshRepairEdge::getFaces(IMeshFace** out)
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            out[n++] = face;
    return n;
}

bool CMeshRepairEdge::isEndVertex(const IMeshVertex* vertex)
{
    // The null test matters for an edge with an open end: a null argument would otherwise match
    // the null member.
    return vertex && (vertex == m_pStartVertex || vertex == m_pEndVertex);
}

// Tells the vertices to drop the edge but keeps both member pointers, so the edge can still name
// its ends afterwards.
int CMeshRepairEdge::detachFromBounds()
{
    for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
        if (vertex)
            vertex->removeEdge(this);
    return 0;
}

// ---- geometry: the two vertex points and the repair geometry edge

int CMeshRepairEdge::querySizeControlOption() { return qorOptionCache::getSizeControlOption(); }

// Fills two ids and six coordinates, the start vertex first. Either array may be null, which
// getTessPointIds relies on. An end without a geometry vertex still takes its place, as id 0 at
// the origin, so the count stays 2.
int CMeshRepairEdge::getTessPoints(int* ids, double* xyz)
{
    IMeshVertex* vertices[2] = {m_pStartVertex, m_pEndVertex};
    for (int i = 0; i < 2; ++i) {
        int id = 0;
        double point[3] = {0.0, 0.0, 0.0};
        if (IVertex* geom = geomVertexOf(vertices[i]))
            geom->queryNodeIdAndPoint(&id, point);
        if (ids)
            ids[i] = id;
        if (xyz)
            std::copy(point, point + 3, xyz + 3 * i);
    }
    return 2;
}

int CMeshRepairEdge::getTessParameters(double* t)
{
    t[0] = 0.0;
    t[1] = 1.0;
    return 2;
}

int CMeshRepairEdge::getTessPointIds(int* ids) { return getTessPoints(ids, nullptr); }

int CMeshRepairEdge::getSurfCurvatureAtTessPoints(double* values)
{
    return computeEdgeSurfCurvature(
        this, "In CMeshRepairEdge::getSurfCurvatureAtTessPointsfor nPtUse = %d for edge %d and  Face %d", values);
}

double CMeshRepairEdge::queryLength() { return m_pGeomEdge ? m_pGeomEdge->queryLength() : 0.0; }

void CMeshRepairEdge::queryParameterRange(double* range)
{
    range[0] = 0.0;
    range[1] = 1.0;
}

// Without a geometry edge these queries answer 0 or false, which a caller cannot tell from a real
// answer of that value.
int CMeshRepairEdge::queryGeomEdgeA() { return m_pGeomEdge ? m_pGeomEdge->queryEdgeType() : 0; }
bool CMeshRepairEdge::queryGeomEdgeB() { return m_pGeomEdge && m_pGeomEdge->isMarkedByHost(); }
double CMeshRepairEdge::queryGeomEdgeC() { return m_pGeomEdge ? m_pGeomEdge->queryFacetTolerance() : 0.0; }
int CMeshRepairEdge::queryGeomEdgeD() { return m_pGeomEdge ? m_pGeomEdge->queryIndicator() : 0; }
int CMeshRepairEdge::queryGeomEdgeE(double* tangents)
{
    return m_pGeomEdge ? m_pGeomEdge->queryFacetTangentsFromFaces(tangents) : 0;
}

// Linear blend of the two node positions. With x running from 0 to 8, t = 0.25 gives 0.75 * 0 +
// 0.25 * 8 = 2. t is not clamped, so 1.5 gives 12, beyond the end.
int CMeshRepairEdge::queryPointAtParameter(double t, double* xyz)
{
    INode* start = nodeOf(m_pStartVertex);
    INode* end = nodeOf(m_pEndVertex);
    if (!start || !end)
        return 1;
    double p0[3];
    double p1[3];
    start->queryCoordinates(p0);
    end->queryCoordinates(p1);
    for (int i = 0; i < 3; ++i)
        xyz[i] = (1.0 - t) * p0[i] + t * p1[i];
    return 0;
}

// ---- face sizes

// The mean of the faces' positive element sizes, a virtual face standing
// in place of its base face.
int CMeshRepairEdge::queryMeanFaceSize(double* out)
{
    if (queryNumFaces() < 1) {
        *out = 0.0;
        return 1;
    }
    double sum = 0.0;
    int count = 0;
    for (IMeshFace* face : collectVisibleFacesOfEdge(this)) {
        double size = 0.0;
        // The comma lets the size be fetched and tested in one condition. Sizes 2, 0 and 4 give a
        // sum of 6 over a count of 2, so the mean is 3; the zero does not pull it down.
        if (face && (face->queryElementSize(&size), size > 0.0)) {
            sum += size;
            ++count;
        }
    }
    *out = count > 0 ? sum / count : 0.0;
    return 0;
}

// The mean of the using faces' positive sizes; with none positive the last
// face's value; without faces nothing is written.
int CMeshRepairEdge::queryFallbackSize(double* out)
{
    double sum = 0.0;
    double last = 0.0;
    int count = 0;
    bool anyFace = false;
    for (ITopology* use : queryUses()) {
        IMeshFace* face = dynamic_cast<IMeshFace*>(use);
        if (!face)
            continue;
        anyFace = true;
        double size = 0.0;
        face->queryElementSize(&size);
        // Kept even when it is not positive, as the answer if no face has a positive size: sizes 0
        // and then -1 write -1.
        last = size;
        if (size > 0.0) {
            sum += size;
            ++count;
        }
    }
    if (anyFace)
        *out = count > 0 ? sum / count : last;
    return 0;
}

// ---- links

int CMeshRepairEdge::getSuperEdges(ISuperMeshEdge** out)
{
    int n = 0;
    for (ISuperMeshEdge* superEdge : m_zSuperEdges)
        if (superEdge)
            out[n++] = superEdge;
    return n;
}

int CMeshRepairEdge::getSubEdges(IMeshEdge** out)
{
    out[0] = this;
    return 1;
}

int CMeshRepairEdge::queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& /*out*/) { return 0; }

// ---- intervals, sizes and grading points

void CMeshRepairEdge::setElementSize(double size)
{
    // A count found for the old size no longer holds, so it goes back to 0.
    m_iNumIntervals = 0;
    m_dElementSize = size;
}

int CMeshRepairEdge::computeIntervals(int* count)
{
    *count = m_iNumIntervals;
    return 0;
}

// The count can only grow here: with 6 stored, 4 leaves it at 6 and 9 makes it 9. A null pointer
// is ignored.
void CMeshRepairEdge::raiseIntervals(int* count)
{
    if (count && *count > m_iNumIntervals)
        m_iNumIntervals = *count;
}

// Of the three grading setters only this one passes on a result from the store; the other two
// return 0 whatever happens.
int CMeshRepairEdge::setNumGradingPoints(int* count)
{
    return m_zGradingPoints.setCount(*count);
}

int CMeshRepairEdge::setGradingPositions(int* count, const double* values)
{
    m_zGradingPoints.setPositions(*count, values);
    return 0;
}

int CMeshRepairEdge::setGradingSizes(int* count, const double* values)
{
    m_zGradingPoints.setSizes(*count, values);
    return 0;
}

int CMeshRepairEdge::getGradingPositions(double* out)
{
    m_zGradingPoints.getPositions(out);
    return 0;
}

int CMeshRepairEdge::getGradingSizes(double* out)
{
    m_zGradingPoints.getSizes(out);
    return 0;
}

void CMeshRepairEdge::refreshFaceSizes() { refreshFaceSizesOfEdge(this); }
