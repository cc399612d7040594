/*
 * Brings up the mesh toolkit for the driver, writes entries into its settings tree and hands out
 * the results of the last run. loadToolkit comes first: it obtains the dispatch-table getter, from
 * which both the settings and the empty input mesh are built. The settings helpers then walk the
 * tree by numeric keys through the toolkit's function table. The output queries touch no toolkit
 * object; they read the driver's own arrays, answer a count and fill a caller's buffer only when
 * one is given.
 */
#include "qorVorbRemesherDriver.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "CaeUtils_Tesselation.h"
#include "IMeshFace.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor/qor_supports.h"

namespace {

constexpr int kAbortCode = 27;
constexpr int kNoToolkitCode = 282;

unsigned int countOf(size_t size)
{
    return static_cast<unsigned int>(size);
}

}  // namespace

bool remesherAbortCallback()
{
    return qorDebugIsAbortRequested();
}

// Makes a FailedOwnerMap iterate in face-id order. The pointer breaks ties, so two faces sharing
// an id remain separate keys, and std::less orders even unrelated pointers. Both faces must be
// non-null.
bool qorVorbRemesherDriver::FaceIdLess::operator()(IMeshFace* a, IMeshFace* b) const
{
    const int ia = a->queryId(), ib = b->queryId();
    if (ia != ib)
        return ia < ib;
    return std::less<IMeshFace*>()(a, b);
}

qorVorbRemesherDriver::qorVorbRemesherDriver() = default;

qorVorbRemesherDriver::~qorVorbRemesherDriver()
{
    // The output first, then the settings, the input last; each wrapper
    // destroys its toolkit handle.
    m_pzOutputMesh.reset();
    m_pzSettings.reset();
    clearInputMesh();
}

int qorVorbRemesherDriver::loadToolkit()
{
    // Asked before anything is touched, so an aborted load leaves the settings, the input and the
    // getter as they were.
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    TYX::CaeQor::IPxbLibraryLoader* loader = qorServices::getPxbLibraryLoader();
    if (loader == nullptr) {
        qorLogPrintf("CRITICAL ERROR: no PXB library loader registered\n");
    } else if (loader->loadLibrary() != 0) {
        qorLogPrintf("CRITICAL ERROR: could not load the PXB library\n");
    } else {
        PxbGetDispatchTablesFunction getter = loader->getDispatchTableFunction();
        if (getter != nullptr)
            m_pfnGetTables = getter;
        else
            qorLogPrintf("CRITICAL ERROR: could not load function pointer to get the PXB dispatch tables\n");
    }
    // The loader failures above only log and fall through. A getter kept from an earlier load is
    // then used again, and 282 is answered only when there is none at all.
    if (m_pfnGetTables == nullptr)
        return kNoToolkitCode;
    m_pzSettings.reset();
    try {
        // Both this constructor and the one in resetInputMesh take the getter and may throw, so
        // they share one handler.
        m_pzSettings = std::make_unique<PXB_MeshToolkit::MeshSettings>(m_pfnGetTables);
        resetInputMesh();
    } catch (const std::runtime_error&) {
        // A getter without tables, or tables without an entry the driver
        // calls: the toolkit counts as not loaded.
        qorLogPrintf("CRITICAL ERROR: the PXB dispatch tables are missing or incomplete\n");
        // Leaves no half-loaded state: with the getter cleared too, hasToolkit() answers false and
        // a later load cannot fall back on the rejected tables.
        m_pzSettings.reset();
        clearInputMesh();
        m_pfnGetTables = nullptr;
        return kNoToolkitCode;
    }
    return 0;
}

// Drops the mesh and what was derived from it, but keeps the tag set, topology ids and tag bases;
// resetInputMesh clears those as well. Afterwards there is no mesh at all, not an empty one.
void qorVorbRemesherDriver::clearInputMesh()
{
    m_zInput.tessellation.reset();
    m_zInput.faceTags.clear();
    m_zInput.faceIds.clear();
    m_zInput.mesh.reset();
}

void qorVorbRemesherDriver::resetInputMesh()
{
    clearInputMesh();
    // Needs the getter to be set. If construction throws, the resets below do not run and the mesh
    // stays null.
    m_zInput.mesh = std::make_unique<PXB_MeshToolkit::SurfaceMesh>(m_pfnGetTables);
    m_zFaceTags.clear();
    m_uHighestTag = 0;
    // Tags of a tessellation input are 1-based positions in this list, so numbering starts again
    // at 1 and tags of an earlier input lose their meaning.
    m_aiTopologyIds.clear();
    m_uEdgeTagBase = 0;
    m_uFaceTagBase = 0;
    m_zFacesByTopologyId.clear();
    m_bNormalsSwitched = false;
}

PxbNode qorVorbRemesherDriver::remesherGroupOf(PxbNode root) const
{
    if (!m_pzSettings)
        return 0;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    return s.group(s.group(root, 17), 36);
}

PxbNode qorVorbRemesherDriver::addControlEntry(int typeKey, const char* name)
{
    if (!m_pzSettings)
        return 0;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    const PxbNode remesher = remesherGroupOf(m_pzSettings->root());
    const PxbNode entry = s.addListEntry(s.option(remesher, 9), typeKey, name);
    // The type is stored as text: the toolkit is asked for the name of the key under the remesher
    // group. Size controls pass key 8 and surface controls key 33.
    s.setString(s.option(entry, 7), s.keyName(remesher, typeKey));
    return entry;
}

void qorVorbRemesherDriver::appendFaceTag(PxbNode entry, unsigned tag)
{
    if (!m_pzSettings)
        return;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    // Each call appends a new item without looking for an equal one, so adding tag 7 twice leaves
    // two items.
    s.setInt(s.appendItem(s.option(entry, 21)), static_cast<int>(tag));
}

void qorVorbRemesherDriver::setElementSizeOption(PxbNode entry, double size)
{
    if (!m_pzSettings)
        return;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    s.setDouble(s.option(entry, 39), size);
}

// Uses the settings without a check, so the toolkit must have been loaded before the call.
PxbNode qorVorbRemesherDriver::writeCircleAndProximityNode(PxbNode sizeNode, const qorRemeshParameters& p)
{
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    const PxbNode circle = s.group(sizeNode, 34);
    s.setDouble(s.option(circle, 28), p.pointsAroundCircle);
    // When the flag is off, options 11 and 16 are not written and keep whatever the tree holds.
    if (p.circleOptionsSet) {
        s.setDouble(s.option(circle, 11), p.circleOption11);
        s.setDouble(s.option(circle, 16), p.circleOption16);
    }
    PxbNode proximity = 0;
    if (p.proximityEnabled) {
        proximity = s.group(sizeNode, 35);
    } else {
        proximity = s.option(sizeNode, 35);
        s.setBool(proximity, false);
    }
    // The toolkit is asked for the node's state after the switch above; the decision does not rest
    // on proximityEnabled alone.
    if (!s.isActive(proximity))
        s.setInt(s.option(proximity, 38), 3);
    return proximity;
}

int qorVorbRemesherDriver::setRemeshParameters(const qorRemeshParameters& parameters)
{
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    m_zParameters = parameters;
    return 0;
}

void qorVorbRemesherDriver::reportTimes()
{
    qorLogPrintf("\n-------------- Reporting time per operation --------------\n");
    const struct {
        const char* label;
        // A reference, so the rows read the driver's own timers instead of copies.
        const TYX::CaeUtils::Timer& timer;
    } rows[] = {{"###  Total time : Input mesh preparation", m_zInputTimer},
                {"###  Total time : Remesher execution", m_zRunTimer},
                {"###  Total time : Output mesh processing", m_zOutputTimer}};
    for (const auto& row : rows) {
        char line[256];
        std::snprintf(line, sizeof line, "### %s = %g sec\n", row.label, row.timer.GetTime());
        qorLogWrite(1, line);
    }
    qorLogPrintf("\n----------------------------------------------------------\n\n");
}

unsigned int qorVorbRemesherDriver::queryNumOutputNodes() const
{
    return countOf(m_aiNodeIds.size());
}

// Call it with null buffers to learn the count, then with room for that many ids and three times
// as many coordinates: 4 nodes need 4 ids and 12 doubles. Either buffer may be left out.
unsigned int qorVorbRemesherDriver::queryOutputNodes(unsigned int* ids, double* coordinates) const
{
    const unsigned int n = queryNumOutputNodes();
    if (n == 0)
        return 0;
    if (ids != nullptr)
        std::copy(m_aiNodeIds.begin(), m_aiNodeIds.end(), ids);
    if (coordinates != nullptr)
        std::copy(m_adCoordinates.begin(), m_adCoordinates.end(), coordinates);
    return n;
}

unsigned int qorVorbRemesherDriver::copyOutputNodes(std::vector<double>& coordinates,
                                                    std::vector<unsigned int>* ids) const
{
    // Replaces the caller's content, so without output both vectors come back empty.
    coordinates = m_adCoordinates;
    if (ids != nullptr)
        *ids = m_aiNodeIds;
    return queryNumOutputNodes();
}

unsigned int qorVorbRemesherDriver::queryNumOutputFrozenNodes() const
{
    // Two entries per frozen node, input id then output id: 10 entries make 5 pairs.
    return countOf(m_aiFrozenPairs.size() / 2);
}

unsigned int qorVorbRemesherDriver::queryOutputFrozenNodeIdMap(unsigned int* pairs) const
{
    const unsigned int n = queryNumOutputFrozenNodes();
    // The length comes from the pair count, so only whole pairs are copied.
    if (n > 0 && pairs != nullptr)
        std::copy(m_aiFrozenPairs.begin(), m_aiFrozenPairs.begin() + 2 * static_cast<size_t>(n), pairs);
    return n;
}

unsigned int qorVorbRemesherDriver::queryNumOutputMeshes() const
{
    return countOf(m_aiMeshIds.size());
}

unsigned int qorVorbRemesherDriver::queryOutputMeshes(unsigned int* ids) const
{
    if (m_aiMeshIds.empty())
        return 0;
    if (ids != nullptr)
        std::copy(m_aiMeshIds.begin(), m_aiMeshIds.end(), ids);
    return queryNumOutputMeshes();
}

unsigned int qorVorbRemesherDriver::queryNumOutputTrisPerMesh(unsigned int* counts) const
{
    if (m_aiTrianglesPerMesh.empty())
        return 0;
    if (counts != nullptr)
        std::copy(m_aiTrianglesPerMesh.begin(), m_aiTrianglesPerMesh.end(), counts);
    // Counts the entries of the triangle table, the number the buffer must hold, and not the mesh
    // ids.
    return countOf(m_aiTrianglesPerMesh.size());
}

unsigned int qorVorbRemesherDriver::queryNumOutputTrisInMesh(unsigned int meshId) const
{
    // The position map gives the direct way. With mesh ids {3, 7} and counts {10, 4}, id 7 maps to
    // position 1 and the answer is 4.
    const auto it = m_zMeshPositions.find(meshId);
    if (it != m_zMeshPositions.end() && it->second < m_aiTrianglesPerMesh.size())
        return m_aiTrianglesPerMesh[it->second];
    // Fallback for an id the map lacks or places beyond the counts. The shorter length keeps both
    // reads in range. An unknown id ends at 0, the same answer as a mesh without triangles.
    const size_t n = std::min(m_aiMeshIds.size(), m_aiTrianglesPerMesh.size());
    for (size_t i = 0; i < n; ++i)
        if (m_aiMeshIds[i] == meshId)
            return m_aiTrianglesPerMesh[i];
    return 0;
}

unsigned int qorVorbRemesherDriver::queryNumOutputTris() const
{
    return countOf(m_aiTriangles.size() / 3);
}

unsigned int qorVorbRemesherDriver::queryNumFailedElements() const
{
    return countOf(m_aiFailedElements.size());
}

unsigned int qorVorbRemesherDriver::queryFailedElements(unsigned int* indices) const
{
    if (!m_aiFailedElements.empty() && indices != nullptr)
        std::copy(m_aiFailedElements.begin(), m_aiFailedElements.end(), indices);
    // The full count is answered even when nothing was copied, so a null buffer serves to ask for
    // the size.
    return queryNumFailedElements();
}
