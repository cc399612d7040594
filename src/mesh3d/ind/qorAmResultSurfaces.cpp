// The result surfaces of the classified background mesh: pockets that
// enclose nothing the host knows are dropped, the rest is remeshed through
// the mesh toolkit with per-face and per-edge sizes.
#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_set>
#include <vector>

#include "MAdWrapper.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

// Groups the faces into components connected through shared vertices, then removes each component
// in which no face has a model-face tag found in buildVolumeFaceTags or faceToSpecimen. Grouping
// is finished before the first deletion, so the mesh does not change under the face iterator. The
// result is 27 on an abort request and 0 otherwise, also when there is no mesh.
int qorAmSupportMesher::removeBubbleSurfaces()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    if (!m_zState.mesh) {
        return 0;
    }
    routeMAdLibMessages();
    MAd::pMesh pzMesh = m_zState.mesh->get();
    // Both sets serve all components. The insert result tells whether an entity is new, so each
    // face lands in exactly one component and each vertex is expanded once.
    std::unordered_set<MAd::pFace> zVisitedFaces;
    std::unordered_set<MAd::pVertex> zVisitedVertices;
    std::vector<std::vector<MAd::pFace>> zComponents;
    std::vector<MAd::pVertex> zVertexFrontier, zNextVertices;
    std::vector<MAd::pFace> zFaceFrontier;
    MAd::FIter fi = MAd::M_faceIter(pzMesh);
    while (MAd::pFace f = MAd::FIter_next(fi)) {
        if (!zVisitedFaces.insert(f).second) {
            continue;
        }
        std::vector<MAd::pFace> zComponent{f};
        zVertexFrontier.clear();
        for (int k = 0; k < 3; ++k) {
            MAd::pVertex v = MAd::F_vertex(f, k);
            if (zVisitedVertices.insert(v).second) {
                zVertexFrontier.push_back(v);
            }
        }
        // Grows the component ring by ring: new faces around the current vertices join it, and
        // their unseen corners form the next ring. Two faces that touch in a single vertex
        // therefore belong together, even without a common edge. The loop ends when a ring brings
        // no new vertex.
        while (!zVertexFrontier.empty()) {
            zFaceFrontier.clear();
            for (MAd::pVertex v : zVertexFrontier) {
                MAd::pPList pzFaces = MAd::V_faces(v);
                const int n = pzFaces ? MAd::PList_size(pzFaces) : 0;
                for (int j = 0; j < n; ++j) {
                    MAd::pFace g = reinterpret_cast<MAd::pFace>(MAd::PList_item(pzFaces, j));
                    if (zVisitedFaces.insert(g).second) {
                        zComponent.push_back(g);
                        zFaceFrontier.push_back(g);
                    }
                }
                // The list from V_faces belongs to the caller and has to be freed for each vertex
                // visited.
                if (pzFaces) {
                    MAd::PList_delete(pzFaces);
                }
            }
            zNextVertices.clear();
            for (MAd::pFace g : zFaceFrontier) {
                for (int k = 0; k < 3; ++k) {
                    MAd::pVertex w = MAd::F_vertex(g, k);
                    if (zVisitedVertices.insert(w).second) {
                        zNextVertices.push_back(w);
                    }
                }
            }
            zVertexFrontier.swap(zNextVertices);
        }
        zComponents.push_back(std::move(zComponent));
    }
    MAd::FIter_delete(fi);
    // A lone component is kept without a look at its tags, and a mesh without faces ends here too.
    if (zComponents.size() <= 1) {
        return 0;
    }
    std::vector<std::size_t> zOrder(zComponents.size());
    for (std::size_t k = 0; k < zOrder.size(); ++k) {
        zOrder[k] = k;
    }
    // Sorts indices, so the face lists stay in place; components of equal size keep their order of
    // discovery. Sizes 40, 3 and 12 give the order 1, 2, 0.
    std::stable_sort(zOrder.begin(), zOrder.end(),
                     [&](std::size_t a, std::size_t b) { return zComponents[a].size() < zComponents[b].size(); });
    std::vector<std::size_t> zBubbles;
    for (std::size_t k : zOrder) {
        bool bAnchored = false;
        for (MAd::pFace g : zComponents[k]) {
            MAd::pGEntity e = MAd::F_whatIn(g);
            // The dimension is checked before the tag because both tables hold tags of model
            // faces. An unclassified face anchors nothing, while one matching face keeps the whole
            // component.
            if (e && MAd::GEN_type(e) == 2) {
                const int32_t tag = MAd::GEN_tag(e);
                if (m_zState.buildVolumeFaceTags.count(tag) != 0 || m_zState.faceToSpecimen.count(tag) != 0) {
                    bAnchored = true;
                    break;
                }
            }
        }
        if (!bAnchored) {
            zBubbles.push_back(k);
        }
    }
    for (std::size_t k : zBubbles) {
        for (MAd::pFace g : zComponents[k]) {
            MAd::M_removeFace(pzMesh, g);
        }
    }
    return 0;
}

// Drives the remesher in a fixed order: load the toolkit, set parameters, send the mesh, attach
// sizes by tag, run. Afterwards m_zNodeToHardPoint is moved to the new node ids. A failing driver
// step that reports a code is logged and ends the method with that code.
int qorAmSupportMesher::remeshResultSurfaces()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    try {
        if (!m_zState.remesher || !m_zState.mesh) {
            // Lands in the catch block below, so a missing driver or mesh is logged and turned
            // into a return code.
            throw -1;
        }
        qorVorbRemesherDriver& zDriver = *m_zState.remesher;
        int iCode = zDriver.loadToolkit();
        if (iCode != 0) {
            qorLogPrintf(" ERROR: could not remesh the surface meshes (initializing), error code is %d\n", iCode);
            return iCode;
        }
        zDriver.setOutputPrefix("Post_");
        iCode = zDriver.setRemeshParameters(m_zParameters.remeshParameters);
        if (iCode != 0) {
            qorLogPrintf(" ERROR: could not remesh the surface meshes (setting parameters), error code is %d\n", iCode);
            return iCode;
        }
        zDriver.setIterativeMode(1);

        MAd::pMesh pzMesh = m_zState.mesh->get();
        std::vector<int> zIds;
        std::vector<double> zXYZ;
        std::vector<unsigned> zFixed;
        MAd::VIter vi = MAd::M_vertexIter(pzMesh);
        // Entry i of zIds has its coordinates at 3i to 3i+2 of zXYZ. A vertex is held fixed here
        // only if it lies on a model vertex whose tag is in fixedModelVertexTags.
        while (MAd::pVertex v = MAd::VIter_next(vi)) {
            const int id = MAd::EN_id(reinterpret_cast<MAd::pEntity>(v));
            double p[3];
            MAd::V_coord(v, p);
            zIds.push_back(id);
            zXYZ.insert(zXYZ.end(), p, p + 3);
            MAd::pGEntity g = MAd::V_whatIn(v);
            if (g && MAd::GEN_type(g) == 0 && m_zState.fixedModelVertexTags.count(MAd::GEN_tag(g)) != 0) {
                zFixed.push_back(static_cast<unsigned>(id));
            }
        }
        MAd::VIter_delete(vi);
        // Hard-point nodes are frozen too, since the re-keying after the run looks them up among
        // the frozen nodes.
        for (const auto& [node, hardPoint] : m_zNodeToHardPoint) {
            zFixed.push_back(static_cast<unsigned>(node));
        }
        std::vector<unsigned> zTriangles, zFaceTags, zEdges, zEdgeTags;
        std::set<int32_t> zFaceTagSet, zEdgeTagSet;
        MAd::FIter fi = MAd::M_faceIter(pzMesh);
        while (MAd::pFace f = MAd::FIter_next(fi)) {
            MAd::pGEntity g = MAd::F_whatIn(f);
            // Faces not classified on a model face are left out. For the rest, zTriangles gets
            // three node ids per entry of zFaceTags; the edge loop below does the same with two
            // ids per tag.
            if (!g || MAd::GEN_type(g) != 2) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                zTriangles.push_back(static_cast<unsigned>(MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::F_vertex(f, k)))));
            }
            zFaceTags.push_back(static_cast<unsigned>(MAd::GEN_tag(g)));
            zFaceTagSet.insert(MAd::GEN_tag(g));
        }
        MAd::FIter_delete(fi);
        MAd::EIter ei = MAd::M_edgeIter(pzMesh);
        while (MAd::pEdge e = MAd::EIter_next(ei)) {
            MAd::pGEntity g = MAd::E_whatIn(e);
            if (!g || MAd::GEN_type(g) != 1) {
                continue;
            }
            for (int k = 0; k < 2; ++k) {
                zEdges.push_back(static_cast<unsigned>(MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::E_vertex(e, k)))));
            }
            zEdgeTags.push_back(static_cast<unsigned>(MAd::GEN_tag(g)));
            zEdgeTagSet.insert(MAd::GEN_tag(g));
        }
        MAd::EIter_delete(ei);
        iCode = zDriver.sendMeshToRemesher(zIds, zXYZ, zTriangles, zFaceTags, zEdges, zEdgeTags, zFixed);
        if (iCode != 0) {
            qorLogPrintf(" ERROR: could not remesh the surface meshes (input mesh), error code is %d\n", iCode);
            return iCode;
        }
        const qorRemeshParameters& zBase = m_zParameters.remeshParameters;
        // The set yields each tag once, however many mesh edges share it. A tag without an entry
        // in edgeSizes gets no control of its own. A size of 2.0 with a ratio of 0.1 gives a
        // minimum of 0.2.
        for (int32_t tag : zEdgeTagSet) {
            const auto it = m_zState.edgeSizes.find(tag);
            if (it != m_zState.edgeSizes.end()) {
                zDriver.addElementSizeOnMesh(static_cast<unsigned>(tag), it->second,
                                             it->second * zBase.minimumSizeRatio);
            }
        }
        qorRemeshParameters zSpecimenBlock = zBase;
        qorRemeshParameters zOtherBlock = zBase;
        // At least three points remain on a circle: a base of 12 with factor 0.5 gives 6, with
        // factor 0.1 it gives 1.2, raised to 3.
        zOtherBlock.pointsAroundCircle = std::max(m_zParameters.pointsOnCircleFactor * zBase.pointsAroundCircle, 3.0);
        for (int32_t tag : zFaceTagSet) {
            const auto it = m_zState.faceSizes.find(tag);
            if (it == m_zState.faceSizes.end()) {
                continue;
            }
            qorRemeshParameters& zBlock = m_zState.faceToSpecimen.count(tag) != 0 ? zSpecimenBlock : zOtherBlock;
            // The two blocks are reused for all faces, so the size must be set anew before each
            // call; the other settings stay those of zBase.
            zBlock.elementSize = it->second;
            zDriver.addSurfaceControlOnMesh(static_cast<unsigned>(tag), zBlock);
        }
        zDriver.setBoundingVolumeControls(m_zState.boundingVolumeControls);
        if (qorDebugIsAbortRequested()) {
            return 27;
        }
        iCode = zDriver.runRemesher(true);
        const int iRuns = zDriver.queryNumRemesherRuns();
        // Set before the error check, so a failed run leaves its count as well. The first run is
        // not a repeat: three runs give 2, one or none gives 0.
        m_uRemeshAttempts = iRuns >= 2 ? static_cast<unsigned>(iRuns - 1) : 0u;
        if (iCode != 0) {
            qorLogPrintf(" ERROR: could not remesh the surface meshes (remeshing step), error code is %d\n", iCode);
            return iCode;
        }
        if (!m_zNodeToHardPoint.empty()) {
            const unsigned uPairs = zDriver.queryNumOutputFrozenNodes();
            std::vector<unsigned> zPairs(2 * static_cast<std::size_t>(uPairs), 0u);
            // Limited to uPairs, so the loop below stays within zPairs whatever count the driver
            // reports.
            const unsigned uGot = uPairs > 0 ? std::min(zDriver.queryOutputFrozenNodeIdMap(zPairs.data()), uPairs) : 0u;
            std::map<int, int> zRekeyed;
            for (unsigned k = 0; k < uGot; ++k) {
                const auto it = m_zNodeToHardPoint.find(static_cast<int>(zPairs[2 * k]));
                if (it != m_zNodeToHardPoint.end()) {
                    // Each pair holds the old id, then the new one: with pair (17, 5), an entry 17
                    // -> 2 becomes 5 -> 2. Entries without a pair are not carried over.
                    zRekeyed[static_cast<int>(zPairs[2 * k + 1])] = it->second;
                }
            }
            m_zNodeToHardPoint.swap(zRekeyed);
        }
        return 0;
    } catch (...) {
        int iCode = 0;
        // Integer exceptions come first and keep their own value. Of the other codes only 27 and
        // 28 pass through; the remainder ends as 306.
        if (qorIntegerCodeOfCurrentException(iCode)) {
            qorLogPrintf(" ERROR: exception %d thrown during surface remeshing\n", iCode);
            return iCode;
        }
        if (const int iError = qorCodeOfCurrentException(); iError == 27 || iError == 28) {
            qorLogPrintf(" ERROR: exception %d thrown during surface remeshing\n", iError);
            return iError;
        }
        qorLogPrintf(" ERROR: Unknown exception thrown during surface remeshing\n");
        return 306;
    }
}
