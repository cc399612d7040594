// The sampler's medial-axis road: each face gets a coarse triangulation as
// its sample mesh (element size from its boundary spacing, the triangulator
// instead of the TQM generator), then a medial object built over it.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "AMedialObject.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MedialRecords.h"
#include "qorDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Gives each face a sample mesh size and mesher choice, meshes the faces, then attaches a medial
// object to each and computes it. The first loop only prepares faces, so sizes and mesher types
// are set before any meshing starts. Meshing then runs either once over the whole list or, on the
// alternate free-map path, face by face just before the medial object is built. Exceptions on one
// face are turned into a result code and the loop goes on to the next face.
constexpr int kTriangulatorType = 2;
constexpr double kSmallFaceMargin = 1.2;
constexpr double kShortEdgeQuarter = 0.25;
constexpr int kSamplingContext = 2;

// The shortest positive length among the mesh edges of the database;
// infinity when there is none.
double shortestMeshEdge(CFeWorkSpace* workspace)
{
    double shortest = std::numeric_limits<double>::infinity();
    if (workspace == nullptr)
        return shortest;
    const int n = workspace->queryMeshEdgeCount();
    if (n <= 0)
        return shortest;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    // The buffer is sized by the edge count, then cut to the number actually returned; a negative
    // answer becomes an empty list.
    edges.resize(static_cast<size_t>(std::max(0, workspace->queryAllMeshEdges(edges.data()))));
    for (IMeshEdge* edge : edges) {
        const double length = edge != nullptr ? edge->queryLength() : 0.0;
        // Zero-length edges are skipped because one of them would bring the size cap taken from
        // this value down to zero.
        if (length > 0.0 && length < shortest)
            shortest = length;
    }
    return shortest;
}

// The debug drawing of one face: its sample map, its elements and the two
// record lists of its medial object.
void drawMedialFace(IMeshFace* face, IMedialObject* medial, int& label)
{
    qorDebugUpdateDisplay();
    qorDebugResetDisplay();
    qorDebugShowElements3D(face->queryAppId(), face->getTriangleMap());
    qorDebugShowElements(face->queryAppId(), face->getTriangleMap());
    MedialEdgeList edges;
    medial->getMedialEdges(edges);
    qorDebugShowMedialCurves(2, label, edges);
    MedialEdgeList segments;
    medial->getMedialSegments(segments);
    qorDebugShowMedialCurves(3, label, segments);
}

}  // namespace

// Short form with pruning and the medial parameter both off.
int qorSurfaceSampler::generateMedialAxis(int count, IMeshFace** faces)
{
    return generateMedialAxis(count, faces, false, false);
}

int qorSurfaceSampler::generateMedialAxis(int count, IMeshFace** faces, bool prune, bool medialParameter)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    int result = 0;
    try {
        CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
        bool smallFace = false;
        int provisional = 0;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            const double d = CUtilMeshFace::meanBoundarySegmentLength(face);
            const double r = qorOptionCache::getSmallFeatureFactor();
            double g = 0.0;
            // The face's present size is read before the next line replaces it with the mean
            // boundary spacing; the small-face test below needs the earlier value.
            face->queryElementSize(&g);
            face->setElementSize(d);

            double diameter = 0.0;
            provisional = face->queryHydraulicDiameter(&diameter);
            // With r = 0.5 and g = 2.0 the limit is 0.5 * 2.0 * 1.2 = 1.2, so a diameter of 1.0
            // counts as small. A diameter of zero or less never does.
            if (diameter > 0.0 && diameter < r * g * kSmallFaceMargin)
                smallFace = true;
            if (smallFace) {
                // Once on, every later face is capped by the shortest edge.
                const double quarter = kShortEdgeQuarter * shortestMeshEdge(workspace);
                // The cap only lowers a size: with d = 3 and a shortest edge of 4 the face gets 1.
                // Without a positive edge length the quarter is infinite and d stays.
                if (d > quarter)
                    face->setElementSize(quarter);
            }

            if (!CUtilMeshFace::hasScarEdges(face)) {
                face->set2DMesherType(kTriangulatorType);
            } else {
                qorOptionCache::overrideSizeControlOption(0);
                char text[192];
                std::snprintf(text, sizeof(text),
                              " qorSurfaceSampler::generateMedialAxis Sample mesher only - Face ID %d has Scar "
                              "edges. Reverting to TQM instead of triangle \n",
                              face->queryLabel());
                qorLogWrite(1, text);
            }
        }

        qorRunState::setSurfaceMeshingContext(kSamplingContext);
        const bool alternate = qorRunState::isFreeMapAlternatePath();
        if (!alternate) {
            // A non-zero status leaves here, before any medial object is created.
            const int meshed = AqorSurfaceMesher::mesh(count, faces);
            if (meshed != 0)
                return meshed;
        } else {
            result = provisional;
        }

        // The first free node id labels the debug drawings.
        int label = workspace != nullptr ? workspace->queryNextNodeId() : 0;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            try {
                // The list-wide meshing was skipped on the alternate path, so the face gets its
                // mesh here, ahead of its medial object.
                result = alternate ? meshWithLoopPoints(face) : 0;
                AMedialObject* medial = nullptr;
                try {
                    medial = new AMedialObject(face, medialParameter);
                } catch (...) {
                    if (!qorKnownCodeOfCurrentException(result))
                        result = -1;
                    continue;
                }
                face->setMedialObject(medial);
                // Pruning is set before the computation that follows.
                medial->setPruned(prune);
                const int built = medial->compute2DMedialObject();
                if (built != 0) {
                    // The object stays on its face.
                    result = built;
                    continue;
                }
                if (qorDebugLevel() != 0)
                    drawMedialFace(face, medial, label);
            } catch (...) {
                if (!qorKnownCodeOfCurrentException(result))
                    result = -1;
            }
        }

        qorPrintMedialObjectSummary(count, faces);
        // Exceptions from single faces are caught inside the loop, so they do not keep the
        // alternate path from being switched off here for later calls.
        if (alternate)
            qorRunState::setFreeMapAlternatePath(0);
    } catch (...) {
        // An unrecognised exception outside the face loop gives 1, while one raised for a single
        // face gives -1.
        if (!qorKnownCodeOfCurrentException(result))
            result = 1;
    }
    return result;
}
