// Face tests and face-set passes that the general surface mesher runs
// before it hands the faces to the group meshers.
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// Host edge-flag bit of an edge along the periodic direction of a face.
constexpr int kPeriodicEdgeBit = 0x100000;
// Face status flag cleared once a face is known to be periodic.
constexpr unsigned int kPeriodicClearedStatus = 0x100;
constexpr int kNoPeriodicTestMesherType = 6;

}  // namespace

bool CUtilMeshFace::isFourSidedPeriodicFace(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options != nullptr && options->getVolumeMesherType() == kNoPeriodicTestMesherType)
        return false;
    if (face->queryNumEdges() != 4)
        return false;
    IFace* geometry = face->queryGeomFace();
    if (geometry != nullptr && geometry->hasRepeatedEdge())
        return true;
    if (face->queryNumLoops() > 1)
        return false;
    IMeshEdge* edges[4] = {nullptr, nullptr, nullptr, nullptr};
    const int got = face->getEdges(edges);
    int flagged = 0;
    for (int i = 0; i < got && i < 4; ++i)
        if (edges[i] != nullptr && (edges[i]->queryEdgeFlags() & kPeriodicEdgeBit) != 0)
            ++flagged;
    if (flagged != 2)
        return false;
    face->clearStatusBits(kPeriodicClearedStatus);
    return true;
}

// No test of the face's shape sends a face to the Cartesian path yet: every
// face is meshed by the ordinary route.
bool CUtilMeshFace::isCartesianCandidate(IMeshFace* /*face*/, int /*mode*/) { return false; }

// A two-loop face of those kinds needs nothing beyond what the box
// decomposition gave it: it is left as it is.
void CUtilMeshFace::prepareTwoLoopFace(IMeshFace* /*face*/) {}

// The face's size data is its element size, which the face asks its host for
// once and keeps, lowered for a fillet meshed along its ridge curves when
// its widths call for it; the size control and size map are made when the
// face is meshed.
void CUtilMeshFace::prepareFaceSizeData(IMeshFace* face)
{
    if (face == nullptr)
        return;
    double size = 0.0;
    face->queryElementSize(&size);
    reduceFilletElementSize(face);
}

// The faces of the group that failed give their edges back unmeshed, so that
// the remeshing of failed faces can mesh them afresh.
void CUtilMeshFace::visitFaceEdges(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return;
    (void)resetEdgesOfFailedFaces(count, faces);
}
