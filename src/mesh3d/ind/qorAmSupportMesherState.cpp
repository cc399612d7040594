// The mesher's working state inside the mesh adaptation library, the
// per-vertex node status with the region classification it drives, and the
// classification of the background mesh's faces, edges and vertices onto
// model entities between powder, specimens and supports.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include "IMeshVolume.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"

namespace MW = TYX::CaeQor::MAdWrapper;

namespace {

// Offsets are absolute lengths compared with this margin.
constexpr double kStatusMargin = 1e-10;

// The mesh and model classes are opaque: entities pass as the generic kind.
template <class T>
MAd::pEntity meshEntity(T* entity)
{
    return reinterpret_cast<MAd::pEntity>(entity);
}
template <class T>
MAd::pGEntity modelEntity(T* entity)
{
    return reinterpret_cast<MAd::pGEntity>(entity);
}

// The dimension of an entity's classification; -1 for none.
int classDimension(MAd::pGEntity entity)
{
    return entity ? MAd::GEN_type(entity) : -1;
}

// Puts the smaller number in the high half, so the order of the arguments doesn't matter: (2, 5)
// and (5, 2) both give 2 in the upper and 5 in the lower 32 bits.
uint64_t symmetricKey(uint32_t a, uint32_t b)
{
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Here userData is the log file handle that routeMAdLibMessages registers together with this
// function.
void writeMAdLibText(const char* text, void* userData)
{
    MW::writeToFile(text, userData);
}

}  // namespace

void qorAmSupportMesher::initWorkingState()
{
    // A second call during an open run must not replace the model and mesh in use, so it returns
    // at once.
    if (m_bMAdLibInitialised) {
        return;
    }
    MW::initialize();
    qorLogStart(1);
    qorOptionCache::writeOptionReport();
    const std::string zLine = "Using MAdLib version " + MW::getVersion() + " (revision " + MW::getRevision() + ")";
    qorLogPrintf("%s\n\n", zLine.c_str());
    // The mesh refers to the model: the old mesh goes first.
    m_zState.mesh.reset();
    m_zState.model = std::make_unique<MW::Model>();
    // The entities create model faces, edges and vertices, so they are emptied and pointed at the
    // new model before the mesh is built on it.
    m_zState.entities.reset();
    m_zState.entities.setModel(m_zState.model.get());
    m_zState.mesh = std::make_unique<MW::Mesh>(m_zState.model.get());
    // This id is the key under which getNodeData hangs its records on the vertices; it stays valid
    // until releaseWorkingState deletes it.
    m_zState.nodeDataId = MAd::MD_newMeshDataId("all data");
    m_zState.remesher = std::make_unique<qorVorbRemesherDriver>();
    // releaseWorkingState leaves the attempt count, the fixed vertex tags and the hard point map
    // alone, so they can still be read after a run has closed. They are reset here, when the next
    // one opens.
    m_uRemeshAttempts = 0;
    m_zState.fixedModelVertexTags.clear();
    m_zNodeToHardPoint.clear();
    // Raised last: if a step above throws, the state still counts as closed and the next call
    // starts from the beginning.
    m_bMAdLibInitialised = true;
}

void qorAmSupportMesher::releaseWorkingState()
{
    // Lets deleteInstance and the destructor both call this; the second call finds the flag down
    // and does nothing.
    if (!m_bMAdLibInitialised) {
        return;
    }
    m_zState.supports.clear();
    m_zState.specimens.clear();
    // The records are allocated by getNodeData and found only through the vertices and the data
    // id. They must therefore be freed while both still exist, before the id and the mesh go.
    releaseNodeData();
    MAd::MD_deleteMeshDataId(m_zState.nodeDataId);
    m_zState.nodeDataId = 0;
    m_zState.mesh.reset();
    // The wrappers of model entities go before the model they point into.
    m_zState.powderRegion.reset();
    m_zState.supportRegions.clear();
    m_zState.buildVolumeFaceTags.clear();
    m_zState.supportModelFaces.clear();
    m_zState.surfaceIds.clear();
    // The edges of face sets die with the model.
    m_zState.entities.clearEdgesOfFaces();
    m_zState.entities.reset();
    m_zState.model.reset();
    // The library is shut down only after the mesh and the model are gone.
    MW::finalize();
    // These maps hold tags of the model just destroyed. A leftover entry would make the next run
    // look up an old tag in its new model instead of creating a face.
    m_zState.supportFacePairs.clear();
    m_zState.supportSpecimenFacePairs.clear();
    m_zState.supportSupportPairs.clear();
    m_zState.faceSizes.clear();
    m_zState.edgeSizes.clear();
    m_zState.faceToSpecimen.clear();
    m_zState.boundingVolumeControls.clear();
    m_zState.supportControlIds.clear();
    // Keeps computeNodeStatus from consulting offset skins in the next run until they have been
    // built again.
    m_zState.skinsBuilt = false;
    m_zState.remesher.reset();
    m_bMAdLibInitialised = false;
}

void qorAmSupportMesher::routeMAdLibMessages()
{
    // The writers are set in the library, so initWorkingState has to come first.
    if (!m_bMAdLibInitialised) {
        return;
    }
    qorLogOpen(1);
    // One handle serves both writers, so normal and error text of the library end up in the same
    // log.
    FILE* pzFile = qorLogFile(1);
    MW::setOutputWriter(&writeMAdLibText, pzFile);
    MW::setErrorWriter(&writeMAdLibText, pzFile);
    MW::setMessagePrefix("  MAdLib says: ");
}

void qorAmSupportMesher::onAdaptationOperation(MAd::pPList, MAd::pPList, void* userData, MAd::operationType operation,
                                               MAd::pEntity entity)
{
    auto* pzContext = static_cast<AdaptationContext*>(userData);
    switch (operation) {
    case MAd::MAd_ESPLIT:
        // After an edge split the entity is the new vertex. Its status is computed first, so the
        // record is complete by the time the adapter updates the vertex.
        if (pzContext && pzContext->mesher && pzContext->adapter && entity) {
            auto* pzVertex = reinterpret_cast<MAd::pVertex>(entity);
            qorAmSupportMesher& zMesher = *pzContext->mesher;
            zMesher.computeNodeStatus(pzVertex);
            zMesher.getNodeData(pzVertex);
            pzContext->adapter->updateVertex(pzVertex);
        }
        break;
    case MAd::MAd_ECOLLAPSE:
        // The collapsed vertex is about to leave the mesh, and releaseNodeData, which walks the
        // mesh, would no longer find its record. It is freed now.
        if (pzContext && pzContext->mesher && entity) {
            pzContext->mesher->releaseNodeDataOfVertex(reinterpret_cast<MAd::pVertex>(entity));
        }
        break;
    // These operations leave the vertex records as they are.
    case MAd::MAd_FCOLLAPSE:
    case MAd::MAd_DESPLTCLPS:
    case MAd::MAd_RREMOVE:
        break;
    default:
        // An unknown operation is only logged; the adaptation goes on.
        qorLogWrite(1, "ERROR: callback not implemented for some operation type");
        break;
    }
}

// ---------------------------------------------------------------- node status

NodeData* qorAmSupportMesher::getNodeData(MAd::pVertex vertex)
{
    // Returns the vertex's record and creates it on first request, so callers need no separate
    // set-up step. The record belongs to this class and lives until releaseNodeDataOfVertex frees
    // it.
    void* pzData = nullptr;
    if (MAd::EN_getDataPtr(meshEntity(vertex), m_zState.nodeDataId, &pzData) && pzData) {
        return static_cast<NodeData*>(pzData);
    }
    const std::size_t uSupports = m_zState.supports.size();
    // One slot per support known at this moment, with status 0 and distance -1. Supports added
    // later have no slot in it, which is why readers check the index against the size of the
    // record.
    auto* pzNode = new NodeData{std::vector<uint32_t>(uSupports, 0u), std::vector<double>(uSupports, -1.0)};
    MAd::EN_attachDataPtr(meshEntity(vertex), m_zState.nodeDataId, pzNode);
    return pzNode;
}

int qorAmSupportMesher::computeNodeStatus(MAd::pVertex vertex)
{
    // The return value is the number of supports, not a status; the statuses go into the vertex's
    // record.
    const int iSupports = static_cast<int>(m_zState.supports.size());
    try {
        NodeData& zNode = *getNodeData(vertex);
        double p[3];
        MAd::V_coord(vertex, p);
        for (std::size_t i = 0; i < m_zState.supports.size() && i < zNode.status.size(); ++i) {
            // Only slots still at 0 are computed. Repeated calls are cheap, and a status set
            // elsewhere, such as 3 for the offset skin, survives.
            if (zNode.status[i] != 0) {
                continue;
            }
            // Outside is the provisional answer. A point caught by the skin test below keeps it,
            // and its distance stays at -1.
            zNode.status[i] = 1;
            const qorAmSupportRecord& zSupport = *m_zState.supports[i];
            // The skin counts only when offsets are to be removed, the skins have been built and
            // this support has one; otherwise the distance decides alone.
            if (m_zParameters.removeOffset && m_zState.skinsBuilt && zSupport.offsetSkin &&
                zSupport.IsWithinOffsetSkin(p)) {
                continue;
            }
            const double d = zSupport.TruncatedDistance(p);
            zNode.distance[i] = d;
            // The margin keeps points lying exactly at the offset inside despite rounding. With an
            // offset of 0.5, a distance of 0.5 gives 2 and a distance of 0.6 gives 1.
            zNode.status[i] = d < zSupport.offset + kStatusMargin ? 2u : 1u;
            // For an exact support, a point farther away than the offset can still lie inside the
            // body. The inside test then corrects the status, while the stored distance stays.
            if (zNode.status[i] == 1 && zSupport.exact && zSupport.IsInside(p)) {
                zNode.status[i] = 2;
            }
        }
    } catch (int iCode) {
        // Integer codes pass through unchanged and anything else becomes -1, so callers only ever
        // have to catch an int.
        qorLogPrintf(" ERROR: exception thrown during vertex distance computation: error is %d\n", iCode);
        throw;
    } catch (...) {
        qorLogPrintf(" ERROR: exception thrown during vertex distance computation\n");
        throw -1;
    }
    return iSupports;
}

void qorAmSupportMesher::classifyRegions(RegionSets* sets)
{
    // Reads the vertex statuses but doesn't compute them. Status 0 counts as not inside, so
    // computeNodeStatus must have visited the vertices first, or their regions fall to the powder.
    const std::size_t uSupports = m_zState.supports.size();
    if (sets) {
        // Emptied before the resize, so sets kept from an earlier call start clean. The extra last
        // set takes the powder, and without a mesh all sets come back empty.
        for (auto& zSet : *sets) {
            zSet.clear();
        }
        sets->resize(uSupports + 1);
    }
    if (!m_zState.mesh) {
        return;
    }
    std::vector<char> zIn(uSupports);
    MAd::RIter pzIter = MAd::M_regionIter(m_zState.mesh->get());
    while (MAd::pRegion pzRegion = MAd::RIter_next(pzIter)) {
        // Each support starts as a candidate and drops out at the first vertex not in it. If the
        // four vertices have the statuses (2,2), (2,3), (1,2) and (2,2) for two supports, the
        // first drops out at the third vertex and the region goes to the second.
        std::fill(zIn.begin(), zIn.end(), 1);
        for (int v = 0; v < 4; ++v) {
            const NodeData& zNode = *getNodeData(MAd::R_vertex(pzRegion, v));
            for (std::size_t i = 0; i < uSupports; ++i) {
                // A record shorter than the support list reads as not computed, which rules that
                // support out.
                const uint32_t s = i < zNode.status.size() ? zNode.status[i] : 0u;
                if (s != 2 && s != 3) {
                    zIn[i] = 0;
                }
            }
        }
        // Where supports overlap, the lowest index wins, so the order of the supports matters.
        // Without supports nothing is found and the region becomes powder.
        const auto it = std::find(zIn.begin(), zIn.end(), 1);
        if (it != zIn.end()) {
            const std::size_t i = static_cast<std::size_t>(it - zIn.begin());
            // Without a model region for this support the old classification stays, but the region
            // is still listed in its set.
            if (i < m_zState.supportRegions.size() && m_zState.supportRegions[i]) {
                MAd::EN_setWhatIn(meshEntity(pzRegion), m_zState.supportRegions[i]->get());
            }
            if (sets) {
                (*sets)[i].insert(pzRegion);
            }
        } else {
            if (m_zState.powderRegion) {
                MAd::EN_setWhatIn(meshEntity(pzRegion), m_zState.powderRegion->get());
            }
            if (sets) {
                (*sets)[uSupports].insert(pzRegion);
            }
        }
    }
    MAd::RIter_delete(pzIter);
}

void qorAmSupportMesher::releaseNodeDataOfVertex(MAd::pVertex vertex)
{
    void* pzData = nullptr;
    // A null vertex or one without a record is accepted. Detaching after the delete matters:
    // otherwise a later getNodeData would return the freed block.
    if (vertex && MAd::EN_getDataPtr(meshEntity(vertex), m_zState.nodeDataId, &pzData) && pzData) {
        delete static_cast<NodeData*>(pzData);
        MAd::EN_deleteData(meshEntity(vertex), m_zState.nodeDataId);
    }
}

void qorAmSupportMesher::releaseNodeData()
{
    if (!m_zState.mesh) {
        return;
    }
    // Reaches the vertices still in the mesh; those lost to edge collapses gave up their records
    // in the adaptation callback.
    MAd::VIter pzIter = MAd::M_vertexIter(m_zState.mesh->get());
    while (MAd::pVertex pzVertex = MAd::VIter_next(pzIter)) {
        releaseNodeDataOfVertex(pzVertex);
    }
    MAd::VIter_delete(pzIter);
}

// ------------------------------------------------------ classification of meshes

namespace {

double supportElementSize(qorAmSupportMesher& mesher, uint32_t support)
{
    return mesher.state().supports[support]->support.queryElementSize();
}

// Overwrites the size the tag had before; callers work out the minimum themselves.
void lowerFaceSize(std::map<int32_t, double>& sizes, int32_t tag, double size)
{
    sizes[tag] = size;
}

}  // namespace

MW::Entity qorAmSupportMesher::getSupportFaceModelFace(uint32_t support, int32_t faceTag)
{
    // Used for a border face of a support that is not mapped to a specimen. The map stores the tag
    // of the new model face, so later mesh faces with the same key share it instead of each
    // getting their own.
    const uint64_t uKey = symmetricKey(support, static_cast<uint32_t>(faceTag));
    MW::Entity zFace;
    const auto it = m_zState.supportFacePairs.find(uKey);
    if (it != m_zState.supportFacePairs.end()) {
        zFace = MW::Entity(modelEntity(MAd::GM_faceByTag(m_zState.model->get(), it->second)));
    } else {
        zFace = *m_zState.entities.newFace();
        m_zState.supportFacePairs.emplace(uKey, zFace.tag());
    }
    // The finest size wins: powder 2.0, support 1.0 and 0.8 on the original face give 0.8. An
    // original face without an entry doesn't take part.
    double s = std::min(amSupport()->queryPowderElementSize(), supportElementSize(*this, support));
    const auto itSize = m_zState.faceSizes.find(faceTag);
    if (itSize != m_zState.faceSizes.end()) {
        s = std::min(s, itSize->second);
    }
    lowerFaceSize(m_zState.faceSizes, zFace.tag(), s);
    return zFace;
}

MW::Entity qorAmSupportMesher::getSupportSpecimenModelFace(uint32_t support, uint32_t specimen, int32_t faceTag)
{
    // Support in the upper half, face tag in the lower. The specimen needs no place in the key,
    // because classifyMeshes derives it from the face tag.
    const uint64_t uKey = (static_cast<uint64_t>(support) << 32) | static_cast<uint32_t>(faceTag);
    MW::Entity zFace;
    const auto it = m_zState.supportSpecimenFacePairs.find(uKey);
    if (it != m_zState.supportSpecimenFacePairs.end()) {
        zFace = MW::Entity(modelEntity(MAd::GM_faceByTag(m_zState.model->get(), it->second)));
    } else {
        zFace = *m_zState.entities.newFace();
        m_zState.supportSpecimenFacePairs.emplace(uKey, zFace.tag());
        // The new face replaces the specimen's own on the mesh. Recording it here lets a later
        // look at the mesh face still lead to the specimen.
        m_zState.faceToSpecimen[zFace.tag()] = static_cast<int32_t>(specimen);
    }
    double s = std::min(amSupport()->querySpecimenElementSize(specimen), supportElementSize(*this, support));
    const auto itSize = m_zState.faceSizes.find(faceTag);
    if (itSize != m_zState.faceSizes.end()) {
        s = std::min(s, itSize->second);
    }
    lowerFaceSize(m_zState.faceSizes, zFace.tag(), s);
    return zFace;
}

MW::Entity qorAmSupportMesher::getSupportSupportModelFace(uint32_t support, uint32_t other)
{
    // The two regions of a face can come in either order; the symmetric key makes both orders find
    // the same model face.
    const uint64_t uKey = symmetricKey(support, other);
    MW::Entity zFace;
    const auto it = m_zState.supportSupportPairs.find(uKey);
    if (it != m_zState.supportSupportPairs.end()) {
        zFace = MW::Entity(modelEntity(MAd::GM_faceByTag(m_zState.model->get(), it->second)));
    } else {
        zFace = *m_zState.entities.newFace();
        m_zState.supportSupportPairs.emplace(uKey, zFace.tag());
    }
    lowerFaceSize(m_zState.faceSizes, zFace.tag(),
                  std::min(supportElementSize(*this, other), supportElementSize(*this, support)));
    return zFace;
}

int qorAmSupportMesher::classifyMeshes()
{
    // Asked before anything is changed, so an abort leaves the classification as it was.
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    try {
        // The value thrown is lost: the handler below turns every failure into 306.
        if (!m_zState.mesh || !amSupport()) {
            throw -1;
        }
        // Has to come first, since the face loop decides by the classes of the adjoining regions.
        classifyRegions(nullptr);
        const std::size_t uSupports = m_zState.supports.size();
        const std::size_t uSpecimens = m_zState.specimens.size();
        // With 2 specimens and 3 supports there are 6 slots: support 1 sits in slot 3 and the
        // powder in slot 5. Tags already present stay.
        if (m_zState.surfaceIds.size() < uSpecimens + uSupports + 1) {
            m_zState.surfaceIds.resize(uSpecimens + uSupports + 1);
        }
        // Taken after the resize, which could move the sets and leave the reference dangling.
        std::set<int32_t>& zPowderSet = m_zState.surfaceIds[uSpecimens + uSupports];
        const double P = amSupport()->queryPowderElementSize();
        for (std::size_t i = 0; i < uSupports; ++i) {
            // Each support gets one model face for its boundary with the powder, and both volumes
            // list it. The face loop picks it by support number, so supportModelFaces must be
            // empty on entry for the positions to match.
            std::unique_ptr<MW::Entity> pzFace = m_zState.entities.newFace();
            const int32_t F = pzFace->tag();
            m_zState.surfaceIds[uSpecimens + i].insert(F);
            zPowderSet.insert(F);
            m_zState.faceSizes[F] = std::min(P, supportElementSize(*this, static_cast<uint32_t>(i)));
            m_zState.supportModelFaces.push_back(std::move(pzFace));
        }
        // Tag of the first support region. Subtracting it turns a region tag into a support
        // number, which relies on consecutive tags in support order: with 11 here, tag 13 is
        // support 2.
        const int B = m_zState.supportRegions.empty() || !m_zState.supportRegions[0] ? 0
                                                                                      : m_zState.supportRegions[0]->tag();
        MAd::pGEntity pzPowder = m_zState.powderRegion ? m_zState.powderRegion->get() : nullptr;
        MAd::FIter pzIter = MAd::M_faceIter(m_zState.mesh->get());
        while (MAd::pFace pzFace = MAd::FIter_next(pzIter)) {
            // Counts of powder and support regions at the face, then the numbers of the first and
            // second support, -1 while there is none.
            int p = 0, s = 0, a = -1, b = -1;
            for (int r = 0; r < MAd::F_numRegions(pzFace); ++r) {
                MAd::pRegion pzRegion = MAd::F_region(pzFace, r);
                if (!pzRegion) {
                    continue;
                }
                MAd::pGEntity pzClass = modelEntity(MAd::R_whatIn(pzRegion));
                if (pzClass == pzPowder) {
                    ++p;
                } else {
                    (s == 0 ? a : b) = MAd::GEN_tag(pzClass) - B;
                    ++s;
                }
            }
            // Nothing to separate: both sides powder, both sides the same support, powder on the
            // border of the mesh, or no region at all. These faces keep their class.
            if (p == 2 || (s == 2 && a == b) || (p == 1 && s == 0) || (p == 0 && s == 0)) {
                continue;
            }
            auto checkedSupport = [&](int k) {
                if (k < 0 || static_cast<std::size_t>(k) >= uSupports) {
                    // The iterator has no owner that would free it when an exception leaves the
                    // loop, so it is deleted before each throw.
                    MAd::FIter_delete(pzIter);
                    throw -1;
                }
                return static_cast<uint32_t>(k);
            };
            if (p == 1 && s == 1) {
                MAd::EN_setWhatIn(meshEntity(pzFace), m_zState.supportModelFaces[checkedSupport(a)]->get());
            } else if (p == 0 && s == 1) {
                // A single region means the face lies on the border of the mesh. The model face it
                // is on so far tells whether a specimen lies beyond it.
                const uint32_t uA = checkedSupport(a);
                MAd::pGEntity pzOn = MAd::F_whatIn(pzFace);
                if (!pzOn) {
                    MAd::FIter_delete(pzIter);
                    throw -1;
                }
                const int32_t T = MAd::GEN_tag(pzOn);
                const auto it = m_zState.faceToSpecimen.find(T);
                if (it != m_zState.faceToSpecimen.end() && it->second != -1 &&
                    static_cast<std::size_t>(it->second) < uSpecimens) {
                    const uint32_t j = static_cast<uint32_t>(it->second);
                    const MW::Entity zModel = getSupportSpecimenModelFace(uA, j, T);
                    MAd::EN_setWhatIn(meshEntity(pzFace), zModel.get());
                    // The face closes both volumes, so its tag goes to the specimen and to the
                    // support.
                    m_zState.surfaceIds[j].insert(zModel.tag());
                    m_zState.surfaceIds[uSpecimens + uA].insert(zModel.tag());
                } else {
                    const MW::Entity zModel = getSupportFaceModelFace(uA, T);
                    MAd::EN_setWhatIn(meshEntity(pzFace), zModel.get());
                    // No other volume shares this face, so only the support lists it.
                    m_zState.surfaceIds[uSpecimens + uA].insert(zModel.tag());
                }
            } else if (p == 0 && s == 2 && a != b) {
                const uint32_t uA = checkedSupport(a), uB = checkedSupport(b);
                const MW::Entity zModel = getSupportSupportModelFace(uA, uB);
                MAd::EN_setWhatIn(meshEntity(pzFace), zModel.get());
                m_zState.surfaceIds[uSpecimens + uA].insert(zModel.tag());
                m_zState.surfaceIds[uSpecimens + uB].insert(zModel.tag());
            } else {
                // Not reached as long as a face has at most two regions, since the branches above
                // cover all those cases.
                MAd::FIter_delete(pzIter);
                throw -1;
            }
        }
        MAd::FIter_delete(pzIter);
        // Edges are judged by the classes of their faces, so this waits until every face has its
        // final one.
        classifyEdgesAndVertices();
    } catch (...) {
        qorLogPrintf(" ERROR: could not classify the mesh entities, unknown error\n");
        return 306;
    }
    return 0;
}

void qorAmSupportMesher::classifyEdgesAndVertices()
{
    if (!m_zState.mesh) {
        return;
    }
    std::set<int32_t> zTags;
    MAd::EIter pzEdges = MAd::M_edgeIter(m_zState.mesh->get());
    while (MAd::pEdge pzEdge = MAd::EIter_next(pzEdges)) {
        // Only edges lying on a model face or in a region are candidates; those already on a model
        // edge or vertex stay there.
        const int iType = classDimension(MAd::E_whatIn(pzEdge));
        if (iType != 2 && iType != 3) {
            continue;
        }
        zTags.clear();
        int n = 0;
        for (int f = 0; f < MAd::E_numFaces(pzEdge); ++f) {
            MAd::pFace pzFace = MAd::E_face(pzEdge, f);
            if (pzFace && classDimension(MAd::F_whatIn(pzFace)) == 2) {
                ++n;
                zTags.insert(MAd::GEN_tag(MAd::F_whatIn(pzFace)));
            }
        }
        // An edge becomes a model edge where different model faces meet, where a surface ends (n
        // is 1) or where it branches (n above 2). Two faces with tags 5 and 8 qualify; two faces
        // both tagged 5 are the inside of a surface and don't.
        if (!(zTags.size() >= 2 || n == 1 || n > 2)) {
            continue;
        }
        const std::unique_ptr<MW::Entity> pzModelEdge = m_zState.entities.edgeOfFaces(zTags);
        if (!pzModelEdge || !pzModelEdge->get()) {
            continue;
        }
        MAd::EN_setWhatIn(meshEntity(pzEdge), pzModelEdge->get());
        // Stays at the maximum when none of the faces has a size; the test against 1e20 then
        // leaves the edge without an entry.
        double dSize = std::numeric_limits<double>::max();
        for (int32_t t : zTags) {
            const auto it = m_zState.faceSizes.find(t);
            if (it != m_zState.faceSizes.end()) {
                dSize = std::min(dSize, it->second);
            }
        }
        if (dSize < 1e20) {
            // Edges with three or more faces are made finer: a smallest face size of 0.8 and the
            // default factor of 0.5 give 0.4. emplace keeps a size the model edge already has, so
            // the first mesh edge visited decides.
            m_zState.edgeSizes.emplace(pzModelEdge->tag(), n < 3 ? dSize : dSize * m_zParameters.multiEdgeSizeFactor);
        }
    }
    MAd::EIter_delete(pzEdges);

    std::set<MAd::pGEntity> zEdges;
    MAd::VIter pzVertices = MAd::M_vertexIter(m_zState.mesh->get());
    while (MAd::pVertex pzVertex = MAd::VIter_next(pzVertices)) {
        // Existing model vertices are kept. The loop needs the edge classes set above, so it can't
        // run earlier.
        if (classDimension(MAd::V_whatIn(pzVertex)) == 0) {
            continue;
        }
        zEdges.clear();
        int n = 0;
        for (int e = 0; e < MAd::V_numEdges(pzVertex); ++e) {
            MAd::pEdge pzEdge = MAd::V_edge(pzVertex, e);
            if (pzEdge && classDimension(MAd::E_whatIn(pzEdge)) == 1) {
                ++n;
                zEdges.insert(MAd::E_whatIn(pzEdge));
            }
        }
        // The same rule one dimension lower: corners between model edges, line ends and junctions
        // become model vertices, while two mesh edges on one model edge are just its interior.
        if (zEdges.size() >= 2 || n == 1 || n > 2) {
            // Every such mesh vertex gets a model vertex of its own, without any lookup by the
            // edges that meet there.
            const std::unique_ptr<MW::Entity> pzModelVertex = m_zState.entities.newVertex();
            if (pzModelVertex && pzModelVertex->get()) {
                MAd::EN_setWhatIn(meshEntity(pzVertex), pzModelVertex->get());
            }
        }
    }
    MAd::VIter_delete(pzVertices);
}

void qorAmSupportMesher::collectBoundingVolumeControls(IMeshVolume* volume)
{
    if (!volume) {
        return;
    }
    std::vector<TYX::CaeQor::qorBoundingVolumeData> zList;
    volume->getBoundingVolumes(zList);
    for (const TYX::CaeQor::qorBoundingVolumeData& zEntry : zList) {
        // Controls owned by a support are left out, so supportControlIds must be filled before
        // this call.
        if (m_zState.supportControlIds.count(static_cast<int>(zEntry.m_uNumber)) > 0) {
            continue;
        }
        // The copy clones the shape; the list's own shapes go with the list.
        m_zState.boundingVolumeControls.insert(zEntry);
    }
}
