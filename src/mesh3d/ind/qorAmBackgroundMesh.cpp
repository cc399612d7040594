// The background tetrahedral mesh of a build: the triangulated boundary of
// the build volume and the specimens, closed with the supports' hard skins,
// filled by the tetrahedral mesher with the free hard points as nodes, the
// hard tetrahedra added afterwards, all loaded into the adaptation mesh and
// classified onto model entities.
#include <algorithm>
#include <cstdio>
#include <array>
#include <memory>
#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "CaeUtils_Timer.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "IqorTetMesher.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorTetraDriver.h"
#include "qor_error.h"

namespace MW = TYX::CaeQor::MAdWrapper;

namespace {

// Orders pointers by id instead of by address, so that walking these sets, and with it the vertex
// numbering below, follows the host's ids. Two objects with the same id count as one, and a null
// pointer must not be put in.
struct ById {
    template <class T>
    bool operator()(T* a, T* b) const
    {
        return a->queryId() < b->queryId();
    }
};

// Host sizes are absolute lengths.
constexpr double kSizeFloor = 1e-10;

void keepSmaller(std::map<int32_t, double>& sizes, int32_t tag, double size)
{
    const auto it = sizes.find(tag);
    if (it == sizes.end()) {
        sizes.emplace(tag, size);
    } else {
        it->second = std::min(it->second, size);
    }
}

}  // namespace

// The line is cut to the buffer's 255 characters when the task name is long, and a null name
// prints as an empty one.
void qorAmReportTaskTime(const TYX::CaeUtils::Timer& timer, const char* taskName)
{
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "### Time spent in task '%s' = %g sec\n", taskName ? taskName : "",
                  timer.GetTime());
    qorLogWrite(1, acLine);
}

// Works in a fixed order: sort the faces and edges of the build volume and specimens, load the
// outer shell, optionally refine it, add the hard skins, run the tetrahedral mesher, then add the
// hard tetrahedra and the interface faces. Vertex numbers are handed out without gaps in that same
// order and link the mesh to the flat arrays passed to the mesher. Answers 0 on success, 27 on an
// abort request, 303 when no tetrahedra result, the refinement's own code when that fails, and 306
// for other failures.
int qorAmSupportMesher::createBackgroundMesh()
{
    // Tested ahead of everything else, so an abort at this point leaves the mesher's state as it
    // was.
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    // The bare throws of -1 inside serve only to leave the method: the last handler turns them
    // into 306, so the thrown value does not reach the caller. State filled before the throw is
    // not rolled back.
    try {
        if (!m_bMAdLibInitialised || !amSupport() || !m_zState.mesh) {
            throw -1;
        }
        routeMAdLibMessages();
        IqorTetMesher* pzTet = qorMeshToolFactory::getInstance()->getTetMesher(0);
        CAppWorkSpace* pzRegistry = CAppWorkSpace::getInstance();
        TYX::CaeQor::IAmSupportMeshingSupport& zHost = *amSupport();
        const double P = zHost.queryPowderElementSize();
        const int iSpecimens = std::max(zHost.queryNumSpecimens(), 0);
        const std::size_t uSupports = m_zState.supports.size();
        // One tag set per specimen, then one per support, then a last one for the powder. With 2
        // specimens and 3 supports there are 6 sets and the powder's has index 5.
        m_zState.surfaceIds.assign(static_cast<std::size_t>(iSpecimens) + uSupports + 1, {});
        // A reference into the vector, so surfaceIds must not be resized while takeFaces is still
        // in use.
        std::set<int32_t>& zPowderSet = m_zState.surfaceIds.back();

        std::set<IMeshFace*, ById> zOuter, zInterface;
        std::set<IMeshEdge*, ById> zOuterEdges;
        // Sorts the faces and edges of one volume and records their sizes. A specimen of -1 stands
        // for the build volume, whose faces get no specimen entry.
        auto takeFaces = [&](IMeshVolume* volume, double size, int specimen) {
            for (IMeshFace* pzFace : volume->getFaceVector()) {
                if (!pzFace) {
                    continue;
                }
                const int32_t T = pzFace->queryAppId();
                if (specimen >= 0) {
                    m_zState.surfaceIds[static_cast<std::size_t>(specimen)].insert(T);
                    // A face shared by two specimens is listed in both of their tag sets, but this
                    // map keeps only the specimen taken last.
                    m_zState.faceToSpecimen[T] = specimen;
                }
                // A face that bounds exactly one volume belongs to the outer shell and is given to
                // the tetrahedral mesher. Other faces are interfaces inside the domain and are
                // added only after the tetrahedra exist.
                if (pzFace->queryNumVolumes() == 1) {
                    zPowderSet.insert(T);
                    if (specimen < 0) {
                        m_zState.buildVolumeFaceTags.insert(T);
                    }
                    zOuter.insert(pzFace);
                } else {
                    zInterface.insert(pzFace);
                }
                double v = 0.0;
                double s = size;
                // The face's own size can only refine. With a volume size of 0.5, a face size of
                // 0.2 gives 0.2, while a face size of 2 leaves 0.5; sizes at or below the floor
                // are ignored.
                if (pzFace->queryElementSize(&v) != 0 && v > kSizeFloor) {
                    s = std::min(size, v);
                }
                keepSmaller(m_zState.faceSizes, T, s);
            }
            for (IMeshEdge* pzEdge : collectEdgesOfVolume(volume)) {
                // Edges tied to a master or slave edge are left out altogether: they get no size,
                // no model edge and no mesh edges of their own from this method.
                if (!pzEdge || pzEdge->hasSlaveEdge() || pzEdge->hasMasterEdge()) {
                    continue;
                }
                std::vector<IMeshFace*> zFaces;
                pzEdge->queryFaces(zFaces);
                for (IMeshFace* pzFace : zFaces) {
                    // One outer face is enough to make the edge an outer one. This relies on the
                    // face loop above having run first, so that the faces of this volume are
                    // already sorted.
                    if (zOuter.count(pzFace) > 0) {
                        zOuterEdges.insert(pzEdge);
                        break;
                    }
                }
                qorMeshControlRecord zControl;
                double s = size;
                // An edge control counts only when it is of type 5 with a usable value, and like
                // the face size it can only make the volume's size smaller.
                if (pzEdge->queryMeshControl(&zControl) && zControl.type == 5 && zControl.value1 > kSizeFloor) {
                    s = std::min(size, zControl.value1);
                }
                keepSmaller(m_zState.edgeSizes, pzEdge->queryAppId(), s);
            }
            collectBoundingVolumeControls(volume);
        };
        IMeshVolume* pzBuild = pzRegistry->findMeshVolume(zHost.queryBuildVolumeId());
        if (!pzBuild) {
            throw -1;
        }
        takeFaces(pzBuild, P, -1);
        for (int j = 0; j < iSpecimens; ++j) {
            IMeshVolume* pzSpecimen = pzRegistry->findMeshVolume(zHost.querySpecimenVolumeId(static_cast<unsigned>(j)));
            if (!pzSpecimen) {
                throw -1;
            }
            takeFaces(pzSpecimen, zHost.querySpecimenElementSize(static_cast<unsigned>(j)), j);
        }

        // Model entities.
        std::map<int32_t, std::unique_ptr<MW::Entity>> zModelEdges, zModelFaces;
        // The keys of the two size maps are the tags of the edges and faces taken above, so each
        // of these gets its model entity here, once, however many volumes share it.
        for (const auto& [tag, size] : m_zState.edgeSizes) {
            (void)size;
            zModelEdges.emplace(tag, m_zState.entities.edgeByTag(tag));
        }
        for (const auto& [tag, size] : m_zState.faceSizes) {
            (void)size;
            zModelFaces.emplace(tag, m_zState.entities.faceByTag(tag));
        }
        // The vertices and tetrahedra created in this method all go into the powder region,
        // specimens and supports included. The support regions are only set up here, in the order
        // of the supports.
        m_zState.powderRegion = m_zState.entities.newRegion();
        m_zState.supportRegions.clear();
        for (std::size_t i = 0; i < uSupports; ++i) {
            m_zState.supportRegions.push_back(m_zState.entities.newRegion());
        }
        MAd::pMesh pzMesh = m_zState.mesh->get();
        MAd::pGEntity pzPowder = m_zState.powderRegion->get();

        // Shell nodes and triangles.
        std::set<INode*, ById> zShellNodes, zInterfaceNodes;
        std::vector<IElement*> zElements;
        int iShellTriangles = 0;
        for (IMeshFace* pzFace : zOuter) {
            zElements.clear();
            pzFace->getElementVector(zElements);
            for (IElement* pzElement : zElements) {
                // Only triangles are accepted, with midside nodes ignored because key nodes are
                // counted. The check covers the outer faces before anything is built from them,
                // which is why the later triangle loop can read three corners without testing
                // again.
                if (!pzElement || pzElement->queryNumKeyNodes() != 3) {
                    throw -1;
                }
                for (INode* pzNode : pzElement->queryKeyNodeVector()) {
                    if (!pzNode) {
                        throw -1;
                    }
                    zShellNodes.insert(pzNode);
                }
                ++iShellTriangles;
            }
        }
        for (IMeshFace* pzFace : zInterface) {
            std::vector<INode*> zNodes(static_cast<std::size_t>(std::max(pzFace->queryNumAllNodes(), 0)), nullptr);
            if (!zNodes.empty()) {
                zNodes.resize(static_cast<std::size_t>(std::max(pzFace->getAllNodes(zNodes.data()), 0)));
            }
            for (INode* pzNode : zNodes) {
                // Nodes on the rim of an interface that also lie on the shell already get a shell
                // vertex. Leaving them out here avoids a second vertex at the same place.
                if (pzNode && zShellNodes.count(pzNode) == 0) {
                    zInterfaceNodes.insert(pzNode);
                }
            }
        }
        std::map<int, int> zVertexOfNode;
        std::vector<double> zShellXYZ;
        std::vector<int> zShellTriangles;
        zShellXYZ.reserve(3 * zShellNodes.size());
        // Notes which mesh vertex stands for which host hard point. The key is the vertex number,
        // so the map has to follow when vertices are renumbered after the refinement.
        auto recordHardPoint = [&](INode* node, int vertexId) {
            if (node->isHardPoint()) {
                if (auto* pzHard = dynamic_cast<IHardPoint*>(node)) {
                    m_zNodeToHardPoint[vertexId] = pzHard->queryId();
                }
            }
        };
        for (INode* pzNode : zShellNodes) {
            // A vertex's number is its position in the coordinate array. Shell nodes with ids 12,
            // 40 and 41 become vertices 0, 1 and 2, and the mesh and the array must grow together
            // to keep this true.
            const int iVertex = static_cast<int>(zShellXYZ.size() / 3);
            const std::array<double, 3> p = pzNode->queryCoordinates();
            zShellXYZ.insert(zShellXYZ.end(), p.begin(), p.end());
            MAd::M_createV(pzMesh, p[0], p[1], p[2], iVertex, pzPowder);
            recordHardPoint(pzNode, iVertex);
            zVertexOfNode[pzNode->queryId()] = iVertex;
        }
        // Fails on a null node or one without a vertex yet. Interface nodes are unknown to it
        // until they are numbered near the end, so interface faces cannot be created earlier.
        auto vertexOf = [&](INode* node) {
            const auto it = node ? zVertexOfNode.find(node->queryId()) : zVertexOfNode.end();
            if (it == zVertexOfNode.end()) {
                throw -1;
            }
            return it->second;
        };
        auto modelFaceOf = [&](int32_t tag) {
            const auto it = zModelFaces.find(tag);
            if (it == zModelFaces.end() || !it->second->get()) {
                throw -1;
            }
            return it->second->get();
        };
        // Edges are created ahead of the triangles that use them, so that they are tied to their
        // model edge from the start. An edge with nodes a, b, c gives the segments a-b and b-c.
        for (IMeshEdge* pzEdge : zOuterEdges) {
            std::vector<INode*> zNodes(static_cast<std::size_t>(std::max(pzEdge->queryNumNodes(), 0)), nullptr);
            if (zNodes.size() < 2) {
                continue;
            }
            zNodes.resize(static_cast<std::size_t>(std::max(pzEdge->getNodes(zNodes.data()), 0)));
            const auto itEdge = zModelEdges.find(pzEdge->queryAppId());
            MAd::pGEntity pzModelEdge = itEdge != zModelEdges.end() ? itEdge->second->get() : nullptr;
            for (std::size_t k = 0; k + 1 < zNodes.size(); ++k) {
                MAd::M_createE(pzMesh, vertexOf(zNodes[k]), vertexOf(zNodes[k + 1]), pzModelEdge);
            }
            // The first node of a closed edge gets a model vertex of its own, and the tag of that
            // vertex is recorded as fixed.
            if (pzEdge->isClosed() && !zNodes.empty()) {
                const std::unique_ptr<MW::Entity> pzVertex = m_zState.entities.newVertex();
                MAd::pVertex pzFirst = MAd::M_vertex(pzMesh, vertexOf(zNodes.front()));
                if (pzFirst && pzVertex->get()) {
                    MAd::EN_setWhatIn(reinterpret_cast<MAd::pEntity>(pzFirst), pzVertex->get());
                    m_zState.fixedModelVertexTags.insert(pzVertex->tag());
                }
            }
        }
        for (IMeshFace* pzFace : zOuter) {
            zElements.clear();
            pzFace->getElementVector(zElements);
            MAd::pGEntity pzModelFace = modelFaceOf(pzFace->queryAppId());
            for (IElement* pzElement : zElements) {
                const std::vector<INode*> zCorners = pzElement->queryKeyNodeVector();
                int ids[3] = {vertexOf(zCorners[0]), vertexOf(zCorners[1]), vertexOf(zCorners[2])};
                MAd::M_createF(pzMesh, 3, ids, pzModelFace);
                // The same corner numbers go to the mesh and to the flat list, three per triangle,
                // so both describe one shell.
                zShellTriangles.insert(zShellTriangles.end(), ids, ids + 3);
            }
        }

        // A refinement that fails (or is aborted) ends the creation with
        // its code rather than meshing a half-refined shell.
        if (m_zParameters.refinementMode == 1) {
            const int iRefined = refineBackgroundMesh();
            if (iRefined != 0) {
                return iRefined;
            }
            // The tetrahedral meshing reads the shell arrays: they become
            // the refined shell, its vertices numbered by their ids. The
            // refinement keeps the host's vertices and numbers its own after
            // them; where it removed one of its own, the ids above the gap
            // move down, keeping their order.
            const int iCount = MAd::M_numVertices(pzMesh);
            std::vector<std::pair<int, MAd::pVertex>> zById;
            zById.reserve(static_cast<std::size_t>(std::max(iCount, 0)));
            MAd::VIter vi = MAd::M_vertexIter(pzMesh);
            while (MAd::pVertex v = MAd::VIter_next(vi)) {
                zById.emplace_back(MAd::EN_id(reinterpret_cast<MAd::pEntity>(v)), v);
            }
            MAd::VIter_delete(vi);
            std::sort(zById.begin(), zById.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            // The ids are sound when the iterator returned as many vertices as the mesh counts,
            // none is negative and no two are equal. Only then can they be closed up to 0, 1, 2
            // and so on.
            bool bSound = static_cast<int>(zById.size()) == iCount && (zById.empty() || zById.front().first >= 0);
            for (std::size_t k = 1; k < zById.size() && bSound; ++k) {
                bSound = zById[k].first != zById[k - 1].first;
            }
            std::map<int, int> zRenumbered;
            if (bSound) {
                for (std::size_t k = 0; k < zById.size(); ++k) {
                    const int iNew = static_cast<int>(k);
                    // Ids 0, 1, 2, 4, 5 become 0 to 4: 4 moves to 3, then 5 to 4. Going upwards,
                    // each new number is either unused or already given up, so no two vertices
                    // share one on the way.
                    if (zById[k].first != iNew) {
                        zRenumbered[zById[k].first] = iNew;
                        MAd::EN_setID(reinterpret_cast<MAd::pEntity>(zById[k].second), iNew);
                    }
                }
                // The mesh finds each vertex under its new number.
                for (std::size_t k = 0; k < zById.size() && bSound; ++k) {
                    // Regions are later created from vertex numbers alone, so a lookup that
                    // returned another vertex would build tetrahedra on the wrong corners.
                    bSound = MAd::M_vertex(pzMesh, static_cast<int>(k)) == zById[k].second;
                }
            }
            if (!bSound) {
                qorLogPrintf(" ERROR: the refined shell does not number its vertices without a gap\n");
                return 306;
            }
            // The keys are moved into a fresh map, since changing them in place could overwrite an
            // entry that has not moved yet. The node-to-vertex map is left alone because the gaps
            // lie above the host's own vertices, whose numbers stay valid for the interface faces.
            if (!zRenumbered.empty()) {
                std::map<int, int> zHardPoints;
                for (const auto& [vertex, hardPoint] : m_zNodeToHardPoint) {
                    const auto it = zRenumbered.find(vertex);
                    zHardPoints[it != zRenumbered.end() ? it->second : vertex] = hardPoint;
                }
                m_zNodeToHardPoint.swap(zHardPoints);
            }
            std::vector<double> zRefined(3 * zById.size());
            for (std::size_t k = 0; k < zById.size(); ++k) {
                MAd::V_coord(zById[k].second, &zRefined[3 * k]);
            }
            std::vector<int> zRefinedTriangles;
            zRefinedTriangles.reserve(zShellTriangles.size());
            // At this stage the mesh holds the shell triangles only, so all its faces can be
            // taken. The corners are read after the renumbering, so they match the rows of the new
            // coordinate array.
            MAd::FIter fi = MAd::M_faceIter(pzMesh);
            while (MAd::pFace f = MAd::FIter_next(fi)) {
                for (int k = 0; k < 3; ++k) {
                    zRefinedTriangles.push_back(MAd::EN_id(reinterpret_cast<MAd::pEntity>(MAd::F_vertex(f, k))));
                }
            }
            MAd::FIter_delete(fi);
            zShellXYZ.swap(zRefined);
            zShellTriangles.swap(zRefinedTriangles);
            iShellTriangles = static_cast<int>(zShellTriangles.size() / 3);
        }

        // Hard mesh and its merge into the shell.
        uint32_t uHard = 0;
        std::vector<double> zHardXYZ, zHardSizes, zFreeXYZ, zFreeSizes;
        // Flat index lists into the hard points: four entries per tetrahedron and three per skin
        // triangle.
        std::vector<int> zHardTets, zSkin;
        std::vector<int> zHardVertex;
        const int iShellVertices = static_cast<int>(zShellXYZ.size() / 3);
        int iSkinVertices = 0;
        // Times are taken and reported only when a report directory is set.
        const bool bTimed = qorReportDirectory() != nullptr;
        TYX::CaeUtils::Timer zTimer;
        try {
            if (bTimed) {
                zTimer.Start();
            }
            qorLogPrintf("\nWill create hard points and tets\n");
            qorLogPrintf("At this point, the shell mesh is made of:\n");
            qorLogPrintf("    - %d nodes,\n", iShellVertices);
            qorLogPrintf("    - %d triangles.\n\n", iShellTriangles);
            createSupportHardPoints(uHard, zHardXYZ, zHardSizes, zHardTets, zSkin);
            zHardVertex.assign(uHard, -1);
            // Sorts the hard points by use: 2 is free, 1 belongs to hard tetrahedra only, 0 lies
            // on their skin. With skin indices 0, 1, 2 and a tetrahedron 0, 1, 2, 3 out of five
            // points, point 3 gets 1 and point 4 stays free.
            std::vector<int> zState(uHard, 2);
            for (int i : zSkin) {
                if (i < 0 || static_cast<uint32_t>(i) >= uHard) {
                    throw -1;
                }
                zState[static_cast<std::size_t>(i)] = 0;
                // A skin point gets its vertex at its first use, and later triangles reuse it.
                // Without this the skins would not be closed, as neighbouring triangles would have
                // separate corners.
                if (zHardVertex[static_cast<std::size_t>(i)] < 0) {
                    const double* p = &zHardXYZ[3 * static_cast<std::size_t>(i)];
                    const int iVertex = static_cast<int>(zShellXYZ.size() / 3);
                    zShellXYZ.insert(zShellXYZ.end(), p, p + 3);
                    zHardVertex[static_cast<std::size_t>(i)] = iVertex;
                    MAd::M_createV(pzMesh, p[0], p[1], p[2], iVertex, pzPowder);
                    ++iSkinVertices;
                }
                // Skin triangles join only the mesher's input, where they bound the space kept for
                // the hard tetrahedra. No mesh face is created for them here.
                zShellTriangles.push_back(zHardVertex[static_cast<std::size_t>(i)]);
            }
            for (int i : zHardTets) {
                if (i < 0 || static_cast<uint32_t>(i) >= uHard) {
                    throw -1;
                }
                // Only free points are changed, so a point already marked as skin keeps its 0.
                if (zState[static_cast<std::size_t>(i)] == 2) {
                    zState[static_cast<std::size_t>(i)] = 1;
                }
            }
            for (uint32_t i = 0; i < uHard; ++i) {
                // Only points outside the hard tetrahedra go to the mesher as free points. Points
                // inside them are held back until the hard tetrahedra are added.
                if (zState[i] == 2) {
                    zFreeXYZ.insert(zFreeXYZ.end(), &zHardXYZ[3 * static_cast<std::size_t>(i)],
                                    &zHardXYZ[3 * static_cast<std::size_t>(i)] + 3);
                    zFreeSizes.push_back(zHardSizes[i]);
                }
            }
            qorLogPrintf("\n\n");
            qorLogPrintf("Completed hard points and tets creation\n");
            qorLogPrintf("At this point, the hard mesh is made of:\n");
            qorLogPrintf("    - %d nodes    \t(including %d hard tets skin nodes)\n",
                         static_cast<int>(zShellXYZ.size() / 3), iSkinVertices);
            qorLogPrintf("    - %d triangles\t(including %d hard tets skin triangles)\n",
                         static_cast<int>(zShellTriangles.size() / 3), static_cast<int>(zSkin.size() / 3));
            qorLogPrintf("    - %d hard points\n", static_cast<int>(zFreeSizes.size()));
            qorLogPrintf("    - %d hard tets to be added after tet meshing\n", static_cast<int>(zHardTets.size() / 4));
            if (bTimed) {
                qorLogPrintf("\n");
                zTimer.Stop();
                qorAmReportTaskTime(zTimer, "Hard points and tets creation");
            }
            // A quarter of the background-mesh step (step 46) is done.
            qorAmReportProgress(46, 0.25);
        } catch (const std::logic_error& e) {
            qorLogPrintf("qorAmSupportMesher::createBackgroundMesh (mesh3d/ind/qorAmSupportMesher, line %d): "
                         "logic_error - %s\n",
                         2551, e.what());
            throw;
        } catch (const std::exception& e) {
            qorLogPrintf("qorAmSupportMesher::createBackgroundMesh (mesh3d/ind/qorAmSupportMesher, line %d): "
                         "exception - %s\n",
                         2551, e.what());
            throw;
        } catch (int iCode) {
            qorLogPrintf("qorAmSupportMesher::createBackgroundMesh (mesh3d/ind/qorAmSupportMesher, line %d): "
                         "received error code %d\n",
                         2551, iCode);
            throw;
        } catch (...) {
            qorLogPrintf("qorAmSupportMesher::createBackgroundMesh (mesh3d/ind/qorAmSupportMesher, line %d): "
                         "unknown error\n",
                         2551);
            throw -1;
        }

        // Tetrahedral meshing of the shell with the free hard points.
        if (!pzTet) {
            throw -1;
        }
        qorTetraParameters zOptions;
        zOptions.allComponents = false;
        zOptions.gradation = m_zParameters.refinementGradation;
        zOptions.maxSize = -1.0;
        zOptions.maxAspectRatio = -1.0;
        zOptions.safeBoundaryRegeneration = true;
        zOptions.sliverOptimisation = false;
        zOptions.sliverAngle = 1.0;
        zOptions.boundaryOnly = false;
        zOptions.verbose = 10;
        zOptions.scale = 1.3;
        const std::list<TYX::CaeQor::qorBoundingVolumeData> zControls(m_zState.boundingVolumeControls.begin(),
                                                                       m_zState.boundingVolumeControls.end());
        std::list<std::vector<int>> zRequiredEdges;
        int aiCounts[5] = {0, 0, 0, 0, 0};
        const int iVertices = static_cast<int>(zShellXYZ.size() / 3);
        int iStatus = 0;
        TYX::CaeUtils::Timer zSolidTimer;
        if (bTimed) {
            zSolidTimer.Start();
        }
        // Exceptions of the mesher are turned into a status, so that the timer is still stopped
        // and the cleanup below still runs.
        try {
            iStatus = pzTet->shellToSolid(nullptr, zOptions, false, false, iVertices, zShellXYZ.data(), nullptr,
                                          static_cast<int>(zShellTriangles.size() / 3), zShellTriangles.data(), 0,
                                          nullptr, static_cast<int>(zFreeSizes.size()), nullptr,
                                          zFreeXYZ.empty() ? nullptr : zFreeXYZ.data(),
                                          zFreeSizes.empty() ? nullptr : zFreeSizes.data(), zRequiredEdges, zControls,
                                          &aiCounts[0], &aiCounts[1], &aiCounts[2], &aiCounts[3], &aiCounts[4]);
        } catch (const TYX::CaeQor::Error& e) {
            iStatus = e.queryCode();
        } catch (int iCode) {
            iStatus = iCode;
        }
        if (bTimed) {
            zSolidTimer.Stop();
            qorAmReportTaskTime(zSolidTimer, "Solid from Shell");
        }
        const int iTets = pzTet->queryNumShellToSolidTetElements();
        // Passes only status 0 or 163, and only with at least one tetrahedron. Status 163 with
        // 1200 tetrahedra goes on, while status 0 with none ends in 303.
        if ((iStatus == 163 && iTets <= 0) || (iStatus != 0 && iStatus != 163) || iTets <= 0) {
            qorLogPrintf(" ERROR: could not generate initial tet mesh\n");
            pzTet->cleanupShellToSolid();
            return 303;
        }
        const int iInterior = pzTet->queryNumShellToSolidInteriorNodes();
        if (iInterior > 0) {
            std::vector<int> zIds(static_cast<std::size_t>(iInterior), 0);
            std::vector<double> zXYZ(3 * static_cast<std::size_t>(iInterior), 0.0);
            pzTet->queryShellToSolidInteriorNodes(zIds.data(), zXYZ.data());
            for (int k = 0; k < iInterior; ++k) {
                const double* p = &zXYZ[3 * static_cast<std::size_t>(k)];
                // Interior nodes are numbered by position after the shell: with 5000 shell
                // vertices and 300 interior nodes they take 5000 to 5299. The ids returned by the
                // mesher are not used, and free hard points get no separate vertices here.
                MAd::M_createV(pzMesh, p[0], p[1], p[2], iVertices + k, pzPowder);
            }
        }
        std::vector<int> zTets(4 * static_cast<std::size_t>(iTets), 0);
        pzTet->queryShellToSolidTetElements(zTets.data());
        // Called once the nodes and tetrahedra have been copied out, as they are read from the
        // mesher's stored result.
        pzTet->cleanupShellToSolid();
        const int iKnown = iVertices + std::max(iInterior, 0);
        for (std::size_t t = 0; t < zTets.size(); t += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                // Corner numbers must fall on the shell, skin or interior vertices created so far;
                // anything else ends the creation before a region is built on it.
                if (zTets[t + k] < 0 || zTets[t + k] >= iKnown) {
                    throw -1;
                }
            }
            m_zState.mesh->createRegion(4, &zTets[t], *m_zState.powderRegion);
        }

        // Hard tetrahedra, unchanged.
        int iNext = MAd::M_numVertices(pzMesh);
        for (std::size_t t = 0; t < zHardTets.size(); t += 4) {
            int ids[4];
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t i = static_cast<std::size_t>(zHardTets[t + k]);
                // Skin points already have the vertex that the surrounding tetrahedra use, which
                // joins the hard tetrahedra to the rest. Inner points get the next free number at
                // first use. The indices were range-checked when the points were sorted.
                if (zHardVertex[i] < 0) {
                    const double* p = &zHardXYZ[3 * i];
                    zHardVertex[i] = iNext++;
                    MAd::M_createV(pzMesh, p[0], p[1], p[2], zHardVertex[i], pzPowder);
                }
                ids[k] = zHardVertex[i];
            }
            m_zState.mesh->createRegion(4, ids, *m_zState.powderRegion);
        }

        // Interface nodes and faces.
        iNext = MAd::M_numVertices(pzMesh);
        // From here on vertexOf also finds the interface nodes. They come last because they were
        // not part of the mesher's input and must not shift the numbers its tetrahedra refer to.
        for (INode* pzNode : zInterfaceNodes) {
            const std::array<double, 3> p = pzNode->queryCoordinates();
            MAd::M_createV(pzMesh, p[0], p[1], p[2], iNext, pzPowder);
            recordHardPoint(pzNode, iNext);
            zVertexOfNode[pzNode->queryId()] = iNext;
            ++iNext;
        }
        for (IMeshFace* pzFace : zInterface) {
            zElements.clear();
            pzFace->getElementVector(zElements);
            // An interface face without elements is skipped, whereas one with anything but
            // triangles fails; the outer pass did not check these faces.
            if (zElements.empty()) {
                continue;
            }
            MAd::pGEntity pzModelFace = modelFaceOf(pzFace->queryAppId());
            for (IElement* pzElement : zElements) {
                if (!pzElement || pzElement->queryNumKeyNodes() != 3) {
                    throw -1;
                }
                const std::vector<INode*> zCorners = pzElement->queryKeyNodeVector();
                int ids[3] = {vertexOf(zCorners[0]), vertexOf(zCorners[1]), vertexOf(zCorners[2])};
                MAd::M_createF(pzMesh, 3, ids, pzModelFace);
            }
        }

        // Comes last because it needs the vertices, faces and regions of all earlier steps to be
        // in the mesh.
        classifyEdgesAndVertices();
        MAd::M_classifyEntities(pzMesh);
    } catch (...) {
        // Whatever was thrown, the caller sees only 306; details of a hard-point failure appear in
        // the log just before this message.
        qorLogPrintf(" ERROR: exception thrown during initial tet mesh creation\n");
        return 306;
    }
    return 0;
}
