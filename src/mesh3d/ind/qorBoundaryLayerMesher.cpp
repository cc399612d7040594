/*
 * Keeps the register of volumes for a boundary-layer request and answers questions about them.
 * Registering a volume gives it an index, and its flags, library handle and layer elements sit at
 * that index in parallel vectors, so later queries go from the volume pointer through the index
 * map to the data. The volumes must therefore be registered before they are asked about. The
 * singleton holds this state until it is released, while the warning of the last request is kept
 * outside it at file scope.
 */
#include "qorBoundaryLayerMesher.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "BLMM_Interfaces.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorBLMMLibrary.h"
#include "qorErrorReport.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

qorBoundaryLayerMesher* g_pzInstance = nullptr;
int g_iLastRequestWarning = 0;

}  // namespace

void qorBoundaryLayerMesher::print(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off; the buffer is terminated in either case.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qorLogWrite(1, text);
}

void qorBoundaryLayerMesher::printSeparator()
{
    print("%s\n", std::string(85, '=').c_str());
}

// Ordering by id instead of by address makes the iteration order repeatable between runs. Two
// nodes with equal ids count as one entry, and since each comparison reads the ids, nodes must
// stay alive while such a set is searched or changed.
bool qorBoundaryLayerMesher::ById::operator()(const INode* a, const INode* b) const
{
    return a->queryId() < b->queryId();
}

// Compares the first ids, then the second. It treats (5, 9) and (9, 5) as different, so pairs have
// to come from makePair to be found again.
bool qorBoundaryLayerMesher::PairById::operator()(const NodePair& a, const NodePair& b) const
{
    const int a1 = a.first->queryId();
    const int b1 = b.first->queryId();
    if (a1 != b1)
        return a1 < b1;
    return a.second->queryId() < b.second->queryId();
}

// Nodes with ids 9 and 5 give the pair (5, 9) whichever order they are passed in, so an edge met
// from two neighbouring elements is stored once.
qorBoundaryLayerMesher::NodePair qorBoundaryLayerMesher::makePair(INode* a, INode* b)
{
    return b->queryId() < a->queryId() ? NodePair(b, a) : NodePair(a, b);
}

qorBoundaryLayerMesher* qorBoundaryLayerMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorBoundaryLayerMesher();
    return g_pzInstance;
}

// Deleting null does nothing, so repeated calls are harmless. The next getInstance() starts with
// an empty register.
void qorBoundaryLayerMesher::releaseInstance()
{
    delete g_pzInstance;
    g_pzInstance = nullptr;
}

bool qorBoundaryLayerMesher::hasInstance() { return g_pzInstance != nullptr; }

int qorBoundaryLayerMesher::queryLastRequestWarning() { return g_iLastRequestWarning; }

void qorBoundaryLayerMesher::clearLastRequestWarning() { g_iLastRequestWarning = 0; }

void qorBoundaryLayerMesher::setLastRequestWarning(int code) { g_iLastRequestWarning = code; }

qorBoundaryLayerMesher::qorBoundaryLayerMesher() : m_pzOptions(qorServices::getBLOptionsSupport()) {}

qorBoundaryLayerMesher::~qorBoundaryLayerMesher()
{
    // The holder is released also when loading failed after making it.
    if (m_bTookLibrary)
        qorBLMMLibrary::release();
}

void qorBoundaryLayerMesher::AddMeshVolume(IMeshVolume* volume)
{
    if (volume == nullptr)
        return;
    // The index is taken before the push, so it equals the slot the volume is about to fill. The
    // parallel vectors below must each grow by exactly one per call, also for a repeated volume,
    // or later indices would point at another volume's data. The pyramid diagonals are sized
    // later, when an envelope is requested.
    m_zVolumeIndex.emplace(volume, static_cast<int>(m_zVolumes.size()));
    m_zVolumes.push_back(volume);
    bool hasBL = false;
    bool hasQuadBL = false;
    CheckVolumeBoundaryLayers(volume, hasBL, hasQuadBL);
    m_zVolumesById.emplace(volume->queryId(), volume);
    m_zHasBL.push_back(hasBL);
    m_zHasQuadBL.push_back(hasQuadBL);
    m_zHandles.push_back(0);
    m_zLayerElements.emplace_back();
    // The global flags only ever rise here: one volume with layers keeps them set whatever is
    // registered after it.
    m_bGlobalBL = m_bGlobalBL || hasBL;
    m_bGlobalQuad = m_bGlobalQuad || hasQuadBL;
    print("BLMM: AddMeshVolume -- ID %d HasBL: %d HasQuadBL: %d GlobalBL: %d GlobalQuad: %d\n", volume->queryId(),
          hasBL ? 1 : 0, hasQuadBL ? 1 : 0, m_bGlobalBL ? 1 : 0, m_bGlobalQuad ? 1 : 0);
}

// Scans the faces and stops as soon as both answers are true. The element search runs just for
// faces with a layer, and no longer once a quadrilateral was found.
void qorBoundaryLayerMesher::CheckVolumeBoundaryLayers(IMeshVolume* volume, bool& hasBL, bool& hasQuadBL)
{
    hasBL = false;
    hasQuadBL = false;
    if (volume == nullptr)
        return;
    const int hostId = volume->queryAppId();
    for (IMeshFace* face : volume->getFaceVector()) {
        if (face == nullptr)
            continue;
        int type = 0;
        int layers = 0;
        double first = 0.0;
        double value = 0.0;
        // The host is asked with the volume's application id, not the workspace id that keys the
        // volume map. The four values are required by the call but not used here.
        if (!face->queryBoundaryLayer(hostId, &type, &layers, &first, &value))
            continue;
        hasBL = true;
        if (!hasQuadBL) {
            const int count = face->queryNumElements();
            // The list starts out filled with nulls, so slots left unfilled are skipped by the
            // test below.
            std::vector<IElement*> elements(static_cast<size_t>(count > 0 ? count : 0));
            if (count > 0)
                face->getElements(elements.data());
            for (IElement* element : elements)
                if (element != nullptr && element->queryNumNodes() == 4) {
                    hasQuadBL = true;
                    break;
                }
        }
        if (hasBL && hasQuadBL)
            return;
    }
}

int qorBoundaryLayerMesher::GetBoundaryLayerElementOrder()
{
    return m_pzOptions != nullptr ? m_pzOptions->queryBoundaryLayerElementOrder() : 1;
}

bool qorBoundaryLayerMesher::hasFace(IMeshFace* face)
{
    return face != nullptr && m_zLayerFaceIds.count(face->queryId()) != 0;
}

// Unlike the element queries, which answer with an empty list, an unregistered volume is treated
// as a programming error and throws.
bool qorBoundaryLayerMesher::HasBoundaryLayer(IMeshVolume* volume)
{
    const auto found = m_zVolumeIndex.find(volume);
    if (found == m_zVolumeIndex.end())
        throw std::logic_error("BLMM: Could not find the index for the mesh volume");
    return m_zHasBL[static_cast<size_t>(found->second)];
}

bool qorBoundaryLayerMesher::IsEnvelopeNode(INode* node)
{
    return node != nullptr && m_zEnvelopeNodes.count(node) != 0;
}

// The returned reference points into the per-volume storage; registering another volume can move
// that storage, so it should not be held across AddMeshVolume.
const std::vector<IElement*>& qorBoundaryLayerMesher::GetBoundaryLayerElements(IMeshVolume* volume) const
{
    const auto found = m_zVolumeIndex.find(volume);
    if (found == m_zVolumeIndex.end() || found->second < 0 ||
        static_cast<size_t>(found->second) >= m_zLayerElements.size())
        return m_zNoElements;
    return m_zLayerElements[static_cast<size_t>(found->second)];
}

int qorBoundaryLayerMesher::GetNumBoundaryLayerElements(IMeshVolume* volume) const
{
    return static_cast<int>(GetBoundaryLayerElements(volume).size());
}

// Callers can count up from 0 until the result is false, without asking for the number of entries
// first.
bool qorBoundaryLayerMesher::GetDropMidNode(int index, INode*& first, INode*& second, INode*& mid) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_zDropMidNodes.size())
        return false;
    const DropMidNode& entry = m_zDropMidNodes[static_cast<size_t>(index)];
    first = entry.first;
    second = entry.second;
    mid = entry.mid;
    return true;
}
