// The "Smart" offset option: the offset to be removed of block and contour
// supports is cut back so that removing the offset does not eat into the
// surface where the support touches the printed body.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "CaeUtils_Timer.h"
#include "IMeshFace.h"
#include "MAdWrapper.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qorReportChannels.h"

namespace MW = TYX::CaeQor::MAdWrapper;

namespace {

// Model edges ordered by their tag: two edges of one tag count as one.
struct qorAmEdgeByTag {
    bool operator()(MAd::pGEntity a, MAd::pGEntity b) const { return MAd::GEN_tag(a) < MAd::GEN_tag(b); }
};
using qorAmEdgeSet = std::set<MAd::pGEntity, qorAmEdgeByTag>;

bool amTakesContactPreservation(int type)
{
    return type == TYX::CaeQor::IAmSupport::Block || type == TYX::CaeQor::IAmSupport::Contour ||
           type > TYX::CaeQor::IAmSupport::EStage;
}

// The model edges bounding a model face.  The library is built without a
// geometry kernel, so its model faces know no closure: the face's boundary
// is read from the mesh, the model edges of the mesh edges that bound a
// mesh face on it.
void amCollectBoundaryEdges(MAd::pMesh mesh, const std::vector<MAd::pGEntity>& faces, qorAmEdgeSet& edges)
{
    MAd::EIter it = MAd::M_edgeIter(mesh);
    while (MAd::pEdge e = MAd::EIter_next(it)) {
        if (MAd::E_whatInType(e) != 1) {
            continue;
        }
        for (int f = 0; f < MAd::E_numFaces(e); ++f) {
            MAd::pFace pzFace = MAd::E_face(e, f);
            if (pzFace && std::find(faces.begin(), faces.end(), MAd::F_whatIn(pzFace)) != faces.end()) {
                edges.insert(MAd::E_whatIn(e));
                break;
            }
        }
    }
    MAd::EIter_delete(it);
}

// The vertices on the model faces and their boundaries, each once, in the
// order the mesh's faces list them.  (The library's iterator over the
// closure of a model entity is not available in this build.)
void amCollectFaceVertices(MAd::pMesh mesh, const std::vector<MAd::pGEntity>& faces,
                           std::vector<MAd::pVertex>& vertices)
{
    vertices.clear();
    std::unordered_set<MAd::pVertex> zSeen;
    MAd::FIter it = MAd::M_faceIter(mesh);
    while (MAd::pFace f = MAd::FIter_next(it)) {
        if (std::find(faces.begin(), faces.end(), MAd::F_whatIn(f)) == faces.end()) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            MAd::pVertex v = MAd::F_vertex(f, k);
            if (v && zSeen.insert(v).second) {
                vertices.push_back(v);
            }
        }
    }
    MAd::FIter_delete(it);
}

}  // namespace

void qorAmSupportMesher::updateOffsetToBeRemovedForPreservingContactSurface()
{
    if (!m_zState.mesh) {
        return;
    }
    const bool bTimed = qorReportDirectory() != nullptr;
    TYX::CaeUtils::Timer zTimer;
    if (bTimed) {
        zTimer.Start();
    }
    qorLogPrintf("\nUpdating offsets to be removed in order to preserve contact surface\n");
    MAd::pMesh pzMesh = m_zState.mesh->get();
    qorAmEdgeSet zEdges;
    std::vector<double> zSegments;
    std::vector<MAd::pGEntity> zModelFaces;
    std::vector<MAd::pVertex> zVertices;
    for (std::size_t i = 0; i < m_zState.supports.size(); ++i) {
        qorAmSupportRecord& zRecord = *m_zState.supports[i];
        const int iSupport = static_cast<int>(i);
        const unsigned uSupport = static_cast<unsigned>(i);
        if (!amTakesContactPreservation(static_cast<int>(zRecord.support.queryType()))) {
            qorLogPrintf("Support %d: skipped (irrelevant support type)\n", iSupport);
            continue;
        }
        if (zRecord.exact) {
            qorLogPrintf("Support %u: skipped (exact support)\n", uSupport);
            continue;
        }
        if (!zRecord.IsContactSurfaceReliable()) {
            qorLogPrintf("Support %u: skipped (contact surface is not reliable)\n", uSupport);
            continue;
        }
        const double g = zRecord.offsetToRemove;
        if (!(g >= 1e-10)) {
            qorLogPrintf("Support %u: skipped (offset below tolerance)\n", uSupport);
            continue;
        }
        double adOffsets[3] = {0.0, 0.0, 0.0};
        zRecord.support.queryOffsets(adOffsets);
        const double h = adOffsets[2];

        // The contour of the contact faces, flattened to z = 0.
        zEdges.clear();
        zModelFaces.clear();
        for (IMeshFace* pzFace : zRecord.GetContactFaces()) {
            const std::unique_ptr<MW::Entity> pzModel = m_zState.entities.faceByTag(pzFace->queryAppId());
            if (!pzModel || !pzModel->get()) {
                continue;
            }
            zModelFaces.push_back(pzModel->get());
        }
        amCollectBoundaryEdges(pzMesh, zModelFaces, zEdges);
        zSegments.clear();
        if (!zEdges.empty()) {
            MAd::EIter it = MAd::M_edgeIter(pzMesh);
            while (MAd::pEdge e = MAd::EIter_next(it)) {
                if (MAd::E_whatInType(e) != 1 || zEdges.count(MAd::E_whatIn(e)) == 0) {
                    continue;
                }
                double p[2][3];
                MAd::E_coordP1(e, p);
                zSegments.insert(zSegments.end(), {p[0][0], p[0][1], 0.0, p[1][0], p[1][1], 0.0});
            }
            MAd::EIter_delete(it);
        }
        const std::unique_ptr<qorAmContour> pzContour = zSegments.empty() ? nullptr : MakeFlatContour(zSegments);

        // The contact-face vertex nearest the offset skin, among those
        // farther than h from the contour.
        double dBest = std::numeric_limits<double>::max();
        double adCritical[3] = {0.0, 0.0, 0.0};
        if (zRecord.offsetSkin) {
            amCollectFaceVertices(pzMesh, zModelFaces, zVertices);
            for (MAd::pVertex v : zVertices) {
                double p[3];
                MAd::V_coord(v, p);
                const double flat[3] = {p[0], p[1], 0.0};
                if (pzContour && IsNearContour(flat, *pzContour, h)) {
                    continue;
                }
                double d = 0.0;
                if (zRecord.offsetSkin->TruncatedDistance(p, g, d) && d * d < dBest) {
                    dBest = d * d;
                    adCritical[0] = p[0];
                    adCritical[1] = p[1];
                    adCritical[2] = p[2];
                }
            }
        }
        if (dBest < g * g) {
            const double dNew = std::max(std::sqrt(dBest) - 1e-10, 0.0);
            zRecord.offsetToRemove = dNew;
            qorLogPrintf("Support %d: reducing offset from %f to %f, most critical location: { %f , %f , %f }\n",
                         iSupport, g, dNew, adCritical[0], adCritical[1], adCritical[2]);
        } else {
            qorLogPrintf("Support %d: keeping %f\n", iSupport, g);
        }
    }
    if (bTimed) {
        zTimer.Stop();
        qorAmReportTaskTime(zTimer, "updateOffsetToBeRemovedForPreservingContactSurface");
    }
}
