/*
 * Keeps a mesh volume's node and element lists in step with what its geometry base creates and
 * deletes. New elements pass from the base through listOwnElement, which records the owner and
 * appends them. Deletion checks that owner first, lets the base do the work, and then takes the
 * entry off the list. The faces are not stored here but filtered from the topology bounds on each
 * call. Releasing all listed elements switches removeNode into a gathering mode, so that the node
 * list is rebuilt once instead of being searched for each node.
 */
#include "AMeshVolume.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qor/qor_failed_faces.h"
#include "qor/qor_flat.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

constexpr const char* kSeparator = "==================================================\n";

void logLine(const char* format, int value)
{
    // Longer text is cut to 127 characters by snprintf. The format has to consume exactly one int.
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    qorLogWrite(1, text);
}

}  // namespace

AMeshVolume::AMeshVolume(int id) : AMeshGeometry(id, 3) {}

AMeshVolume::~AMeshVolume() = default;

IElement* AMeshVolume::listOwnElement(IElement* element)
{
    // A null element from a failed creation passes through unlisted, so the create methods can
    // hand on the base's answer directly. The owner set here is the pointer deleteElement compares
    // against before it deletes.
    if (element) {
        element->setOwner(static_cast<IMeshGeometry*>(this));
        m_zElements.push_back(element);
    }
    return element;
}

IElement* AMeshVolume::createTetra(INode* const* nodes)
{
    return listOwnElement(AMeshGeometry::createTetra(nodes));
}

size_t AMeshVolume::createTetras(size_t count, const int32_t* corners, INode* const* table, IElement** out)
{
    const size_t made = AMeshGeometry::createTetras(count, corners, table, out);
    // Reserving once avoids repeated growth while the batch is listed. The out array is read back
    // here, so it has to be a real array with room for the elements made.
    m_zElements.reserve(m_zElements.size() + made);
    for (size_t t = 0; t < made; ++t)
        listOwnElement(out[t]);
    return made;
}

IElement* AMeshVolume::createPyramid(INode* const* nodes)
{
    return listOwnElement(AMeshGeometry::createPyramid(nodes));
}

IElement* AMeshVolume::createHexa(INode* const* nodes)
{
    return listOwnElement(AMeshGeometry::createHexa(nodes));
}

IElement* AMeshVolume::createPenta(INode* const* nodes)
{
    return listOwnElement(AMeshGeometry::createPenta(nodes));
}

int AMeshVolume::getNodes(INode** out)
{
    if (out)
        std::copy(m_zNodes.begin(), m_zNodes.end(), out);
    return static_cast<int>(m_zNodes.size());
}

void AMeshVolume::addNode(INode* node)
{
    // No search for duplicates is made: a node added twice is listed twice, and removeNode takes
    // out one entry per call.
    if (node)
        m_zNodes.push_back(node);
}

int AMeshVolume::deleteNode(INode* node)
{
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    // The list is touched only after the base reports 0, so a refused deletion leaves the node
    // listed. Afterwards removeNode uses just the pointer value and does not look into the node.
    const int result = AMeshGeometry::deleteNode(node);
    if (result == 0)
        removeNode(node);
    return result;
}

int AMeshVolume::deleteElement(IElement* element)
{
    if (!element || element->queryOwner() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteElement(element);
    if (result == 0)
        removeElement(element);
    return result;
}

int AMeshVolume::removeNode(INode* node)
{
    // During releaseListedElements the node is only noted, and its list entry stays until the
    // final pass. A node that is not listed is no error in either mode; the answer is 0.
    if (m_pzLeavingNodes) {
        m_pzLeavingNodes->push_back(node);
        return 0;
    }
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it != m_zNodes.end())
        m_zNodes.erase(it);
    return 0;
}

int AMeshVolume::removeElement(IElement* element)
{
    auto it = std::find(m_zElements.begin(), m_zElements.end(), element);
    if (it != m_zElements.end())
        m_zElements.erase(it);
    return 0;
}

int AMeshVolume::listMeshNodes(INode** out)
{
    std::vector<INode*> faceNodes;
    std::vector<INode*> nodes;
    for (IMeshFace* face : getFaceVector()) {
        if (!face)
            continue;
        const int count = face->queryNumAllNodes();
        if (count <= 0)
            continue;
        nodes.assign(static_cast<size_t>(count), nullptr);
        // The array is cut to the number really written, held between 0 and count; an answer of 12
        // for 10 slots keeps 10.
        nodes.resize(static_cast<size_t>(std::clamp(face->getAllNodes(nodes.data()), 0, count)));
        const bool originalsOnly = face->isTessellationChanged() || face->queryNumClonedVertices() != 0;
        for (INode* node : nodes)
            if (node && (!originalsOnly || node->queryMasterScarNode() == nullptr))
                faceNodes.push_back(node);
    }
    // Sorting by id with the pointer as tie-break puts repeated pointers side by side, which
    // unique needs. Two different nodes with the same id both stay, because unique compares
    // pointers.
    std::sort(faceNodes.begin(), faceNodes.end(), [](const INode* a, const INode* b) {
        return a->queryId() != b->queryId() ? a->queryId() < b->queryId() : std::less<const INode*>()(a, b);
    });
    faceNodes.erase(std::unique(faceNodes.begin(), faceNodes.end()), faceNodes.end());
    if (out) {
        INode** next = std::copy(m_zNodes.begin(), m_zNodes.end(), out);
        std::copy(faceNodes.begin(), faceNodes.end(), next);
    }
    return static_cast<int>(m_zNodes.size() + faceNodes.size());
}

int AMeshVolume::releaseListedElements()
{
    int result = 0;
    // The element list is taken out first, so that an element leaving the
    // volume finds nothing to search.
    MeshElementList elements;
    elements.swap(m_zElements);
    std::vector<const INode*> leaving;
    // Sorting the gathered pointers lets one pass over the node list test each entry by binary
    // search. The gathering pointer is cleared first, so it does not outlive the local vector it
    // points to.
    const auto dropLeaving = [&] {
        m_pzLeavingNodes = nullptr;
        if (leaving.empty())
            return;
        std::sort(leaving.begin(), leaving.end());
        m_zNodes.erase(std::remove_if(m_zNodes.begin(), m_zNodes.end(),
                                      [&](const INode* node) {
                                          return std::binary_search(leaving.begin(), leaving.end(), node);
                                      }),
                       m_zNodes.end());
        leaving.clear();
    };
    m_pzLeavingNodes = &leaving;
    size_t next = 0;
    try {
        for (; next < elements.size(); ++next) {
            IElement* element = elements[next];
            if (!element)
                continue;
            // An element is deleted only when its release answers 0; with another answer it
            // survives but is no longer in the list.
            result = element->release(true);
            if (result == 0)
                delete element;
        }
    } catch (...) {
        // Elements behind the one that threw go back to the list; the throwing one does not. With
        // five elements and a throw at index 2, those at 3 and 4 are listed again.
        if (next < elements.size())
            m_zElements.insert(m_zElements.end(), elements.begin() + static_cast<std::ptrdiff_t>(next + 1),
                               elements.end());
        dropLeaving();
        throw;
    }
    dropLeaving();
    return result;
}

void AMeshVolume::reportFrozenDataFailure(int hostId)
{
    qorLogOpen(1);
    qorLogWrite(1, kSeparator);
    logLine("Volume Tag/Label = %d failed to load frozen data \n", hostId);
    qorLogWrite(1, kSeparator);
    const int numFaces = qorQueryNumFailedFaces(hostId);
    if (numFaces > 0) {
        const size_t n = static_cast<size_t>(numFaces);
        ScratchArray<int32_t> flatten, failed, wall, check, freeEdge, frozen;
        try {
            flatten.assign(n, 0);
            failed.assign(n, 0);
            wall.assign(n, 0);
            check.assign(n, 0);
            freeEdge.assign(n, 0);
            frozen.assign(n, 0);
        } catch (const std::bad_alloc&) {
            // The report channel is closed before the memory error leaves, since the normal close
            // at the end is then not reached.
            qorLogClose(1);
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
        QOR_TzFailedFaceData data{};
        data.iVolumeId = hostId;
        data.piFlattenFaces = flatten.data();
        data.piFailedFaces = failed.data();
        data.piWallFaces = wall.data();
        data.piCheckFaces = check.data();
        data.piFreeEdgeFaces = freeEdge.data();
        data.piFrozenFaces = frozen.data();
        qorQueryFailedFaces(&data);
        // The count is held to the array length: 5 frozen faces reported for arrays of 3 give 3
        // lines.
        const int listed = std::clamp(static_cast<int>(data.iNumFrozenFaces), 0, numFaces);
        for (int i = 0; i < listed; ++i)
            logLine("FACE  = %d failed to load frozen data \n", frozen[static_cast<size_t>(i)]);
    }
    qorLogClose(1);
}

int AMeshVolume::getElements(IElement** out)
{
    if (out)
        std::copy(m_zElements.begin(), m_zElements.end(), out);
    return static_cast<int>(m_zElements.size());
}

std::vector<IMeshFace*> AMeshVolume::getFaceVector() const
{
    std::vector<IMeshFace*> faces;
    const TopologyList& bounds = ATopology::queryBounds();
    faces.reserve(bounds.size());
    for (ITopology* bound : bounds)
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(bound))
            faces.push_back(face);
    return faces;
}

int AMeshVolume::queryNumFaces() const
{
    int count = 0;
    // Uses the same cast test as getFaces, so this count is the room a caller's array needs there.
    for (ITopology* bound : ATopology::queryBounds())
        if (dynamic_cast<IMeshFace*>(bound))
            ++count;
    return count;
}

int AMeshVolume::getFaces(IMeshFace** out) const
{
    int count = 0;
    for (ITopology* bound : ATopology::queryBounds())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(bound)) {
            if (out)
                out[count] = face;
            ++count;
        }
    return count;
}

// ---- element-size reduction

void AMeshVolume::setElementSizeReductionFactor(double factor)
{
    // The factor replaces the earlier one and is not multiplied with it: setting 0.8 and then 0.5
    // leaves 0.5 with a count of 2.
    m_dElemSizeReductionFactor = factor;
    ++m_iElemSizeReductionCount;
}
