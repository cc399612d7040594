/*
 * Sets up and tears down the medial object of a mesh face; the build itself,
 * compute2DMedialObject, works on the maps and the point tolerance chosen here. The face
 * constructor takes the tolerance from the facet extent, the geometry face's abstraction tolerance
 * and the element size, and throws an int code when the face cannot be used. The other constructor
 * keeps its map and tolerance as given and marks the object as an orphan mesh. Teardown first
 * empties the records and deletes the tables, then drops the record lists. The maps are only
 * borrowed, so they are forgotten and not deleted.
 */
#include "AMedialObject.h"

#include <algorithm>
#include <cmath>

#include "CaeUtils_BoundingBox.h"

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "qorErrorReport.h"
#include "qor_error.h"

namespace {

constexpr double kDefaultPointTolerance = 1e-5;
constexpr const char* kConstructionStep = "AMedialObject::compute2DMedialObject";

// The default point tolerance is meant for a face about 1 across or
// larger: a smaller face scales it down by the largest extent of its facets.
double defaultPointTolerance(ITriangleMap* map)
{
    if (map == nullptr)
        return kDefaultPointTolerance;
    TYX::CaeUtils::BoundingBox box;
    map->GetBoundingBox(box);
    if (box.IsEmpty())
        return kDefaultPointTolerance;
    double extent = 0.0;
    for (int a = 0; a < 3; ++a)
        extent = std::max(extent, box.GetMax()[a] - box.GetMin()[a]);
    // An extent of 0.02 gives 1e-5 * 0.02 = 2e-7, while an extent of 0 or of 1 and more keeps
    // 1e-5.
    return extent > 0.0 && extent < 1.0 ? kDefaultPointTolerance * extent : kDefaultPointTolerance;
}

[[noreturn]] void failConstruction(IMeshFace* face, int code)
{
    // The report needs the face, so it goes out before the throw; the code leaves as a plain int.
    REPORT_FATAL_ERROR(kConstructionStep, code, face->queryAppId(), 1);
    throw code;
}

}  // namespace

AMedialObject::AMedialObject(IMeshFace* face, bool bfIgnorePointTolerance)
{
    // Without a face the object has no triangle map and every build
    // answers 1.
    if (face == nullptr)
        return;
    m_pzSurfaceMap = face->getLoadedTriangleMap();
    m_pzTriangleMap = face->getTriangleMap();

    // Without a geometry face the tolerance stays at its initial 1e-5 and the element size is not
    // checked.
    if (IFace* geomFace = face->queryGeomFace()) {
        if (bfIgnorePointTolerance) {
            // No skeleton segment counts as short.
            m_dPointTolerance = -1.0;
        } else {
            m_dPointTolerance =
                std::max(defaultPointTolerance(m_pzTriangleMap), geomFace->queryAbstractionTolerance());
            double elementSize = 0.0;
            face->queryElementSize(&elementSize);
            // With a tolerance of 0.01 the element size must reach 0.015. A size of 0.002 misses
            // that but passes against the reduced tolerance 0.001, which the build then uses; a
            // size of 0.001 misses 0.0015 as well and throws 238.
            if (elementSize < 1.5 * m_dPointTolerance) {
                m_dPointTolerance *= 0.1;
                if (elementSize < 1.5 * m_dPointTolerance)
                    failConstruction(face, 238);
            }
        }
    }
    if (CUtilMeshFace::hasScarEdges(face))
        failConstruction(face, 192);
}

AMedialObject::AMedialObject(ITriangleMap* triangleMap, double pointTolerance)
    : m_pzTriangleMap(triangleMap), m_dPointTolerance(pointTolerance), m_bIsOrphanMesh(true)
{
}

AMedialObject::~AMedialObject()
{
    // Must come first: the point arrays are freed through the records, so these must still be in
    // their lists.
    releaseMedialData();
    for (auto& vertex : m_zMedialVertices)
        vertex = MedialVertexRecord();
    MedialVertexList().swap(m_zMedialVertices);
    for (auto& edge : m_zMedialEdges)
        edge.reset();
    MedialEdgeList().swap(m_zMedialEdges);
    for (auto& segment : m_zMedialSegments)
        segment.reset();
    MedialEdgeList().swap(m_zMedialSegments);
}

namespace {

template <class Table>
void deleteTable(Table*& table)
{
    // The parameter is a reference to the member pointer, so the member itself becomes null.
    // Deleting null does nothing, which covers an object that was never built.
    delete table;
    table = nullptr;
}

void releaseEdgeRecord(MedialEdgeRecord& record)
{
    SM_free(record.m_pdUV);
    SM_free(record.m_pdXYZ);
    record.m_pdUV = nullptr;
    record.m_pdXYZ = nullptr;
    record.m_zPointIds.clear();
    record.m_zPointValues.clear();
    record.m_dLength = 0.0;
    record.m_nId = 0;
    record.m_nType = 4;
}

}  // namespace

void AMedialObject::releaseMedialData()
{
    for (auto& edge : m_zMedialEdges)
        releaseEdgeRecord(edge);
    for (auto& segment : m_zMedialSegments)
        releaseEdgeRecord(segment);
    for (auto& vertex : m_zMedialVertices) {
        vertex.m_zEdgeIds.clear();
        vertex.m_zJJEdgeIds.clear();
        vertex.m_zEdgeEndsHere.clear();
        vertex.m_zJJEdgeEndsHere.clear();
        vertex.m_nId = 0;
        vertex.m_nType = 3;
        vertex.m_bIsObtuseCorner = 0;
        vertex.m_dWidth = 0.0;
    }
    deleteTable(m_zJunctionBoundaryPoints);
    deleteTable(m_zFootPoints);
    deleteTable(m_zReservedPairs);
    deleteTable(m_zBoundaryEdgeMap);
    deleteTable(m_zEdgeSegments);
    deleteTable(m_zJJEdges);
    deleteTable(m_zJCEdges);
    deleteTable(m_zCCEdges);
    deleteTable(m_zNNEdges);
    deleteTable(m_zEdgeTriangles);
    deleteTable(m_zSideNodePairs);
    deleteTable(m_zBoundaryNodeNeighbours);
    deleteTable(m_zEdgeMeanWidth);
    deleteTable(m_zEdgeWidthVariance);
    deleteTable(m_zTriangleWidth);
    deleteTable(m_zEdgeLength);
    deleteTable(m_zTriangleCentre);
    m_pzTriangleMap = nullptr;
    m_pzSurfaceMap = nullptr;
}

void AMedialObject::setPruned(bool pruned) { m_bIsMedialObjectPruned = pruned; }

bool AMedialObject::isPruned() { return m_bIsMedialObjectPruned; }
