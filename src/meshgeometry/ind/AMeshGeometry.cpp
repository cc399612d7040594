/*
 * Passes node and element creation on to the factory singleton and deletion on to the workspace
 * singleton, and looks after the storage of two pointer lists. Creation runs through one of two
 * small templates: timed puts the call between the start and stop of a progress timer, while
 * untimed, used for hard and soft points, calls the factory directly. Both answer null when there
 * is no factory. The create and delete methods here do not touch m_zNodes or m_zElements
 * themselves, so a new node or element is not listed by them.
 */
#include "AMeshGeometry.h"

#include <stdexcept>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CNodeVariants.h"
#include "IHardPoint.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorMeshEdits.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"

namespace {

constexpr int kNodeTimer = 36;
constexpr int kElementTimer = 37;

// Runs one element-factory call inside the start/stop of a progress timer;
// without a tool factory or progress monitor the call runs untimed.
template <class F>
auto timed(int slot, F&& call) -> decltype(call(std::declval<IFemFactory&>()))
{
    qorProgressMonitor* monitor = nullptr;
    if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance())
        monitor = tools->getProgressMonitor();
    IFemFactory* factory = CFemFactory::getInstance();
    if (monitor)
        monitor->startTimer(slot);
    // Starting from null restricts call to lambdas that return a pointer. Null is also the answer
    // without a factory, in which case the timer is still started and stopped.
    decltype(call(std::declval<IFemFactory&>())) result = nullptr;
    try {
        if (factory)
            result = call(*factory);
    } catch (...) {
        // The timer has to be stopped on this path too, or a throwing factory call would leave it
        // running; the exception then goes on to the caller.
        if (monitor)
            monitor->stopTimer(slot);
        throw;
    }
    if (monitor)
        monitor->stopTimer(slot);
    return result;
}

// Same null answer without a factory as timed, but no monitor is involved and exceptions pass
// straight through.
template <class F>
auto untimed(F&& call) -> decltype(call(std::declval<IFemFactory&>()))
{
    IFemFactory* factory = CFemFactory::getInstance();
    return factory ? call(*factory) : nullptr;
}

}  // namespace

AMeshGeometry::AMeshGeometry(int id, int dimension) : ATopology(id, 0), m_iDimension(dimension) {}

AMeshGeometry::~AMeshGeometry()
{
    // Swapping with an empty temporary releases the list's storage at once, which clear() would
    // not promise. The element list goes before the node list, and the listed objects are not
    // deleted.
    MeshElementList().swap(m_zElements);
    qorMeshEdits::note();
    NodeList().swap(m_zNodes);
}

int AMeshGeometry::queryNumNodes() const { return static_cast<int>(m_zNodes.size()); }
int AMeshGeometry::queryNodeCapacity() const { return static_cast<int>(m_zNodes.capacity()); }

IElement* AMeshGeometry::createQuadWithId(int id, INode* const* nodes)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createQuadWithId(id, nodes); });
}

IElement* AMeshGeometry::createQuad(INode* const* nodes)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createQuad(nodes); });
}

IElement* AMeshGeometry::createTriaWithId(int id, INode* const* nodes, unsigned char)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createTriaWithId(id, nodes); });
}

IElement* AMeshGeometry::createTria(INode* const* nodes, unsigned char)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createTria(nodes); });
}

IElement* AMeshGeometry::createTetra(INode* const* nodes)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createTetra(nodes); });
}

size_t AMeshGeometry::createNodes(size_t count, const double* xyz, INode** out)
{
    size_t made = 0;
    // The count leaves the lambda through made, captured by reference; the null pointer is
    // returned only because timed needs a pointer result. One timer start and stop covers the
    // whole batch, and without a factory the lambda does not run and the answer is 0.
    timed(kNodeTimer, [&](IFemFactory&) -> INode* {
        if (CFemFactory* factory = CFemFactory::getInstance())
            made = factory->createNodesAtPoints(count, xyz, out);
        return nullptr;
    });
    return made;
}

size_t AMeshGeometry::createTetras(size_t count, const int32_t* corners, INode* const* table, IElement** out)
{
    size_t made = 0;
    // Works like createNodes: made carries the count out, and the returned null has no meaning of
    // its own.
    timed(kElementTimer, [&](IFemFactory&) -> IElement* {
        if (CFemFactory* factory = CFemFactory::getInstance())
            made = factory->createTetras(count, corners, table, out);
        return nullptr;
    });
    return made;
}

IElement* AMeshGeometry::createHexa(INode* const* nodes)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createHexa(nodes); });
}

IElement* AMeshGeometry::createPenta(INode* const* nodes)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createPenta(nodes); });
}

IElement* AMeshGeometry::createPyramid(INode* const* nodes)
{
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createPyramid(nodes); });
}

IElement* AMeshGeometry::createBeam(INode* const* nodes)
{
    // The null check is needed here because the array is read in this method, before the factory
    // sees it. It must hold at least two nodes.
    if (!nodes)
        return nullptr;
    const NodePair pair(nodes[0], nodes[1]);
    return timed(kElementTimer, [&](IFemFactory& f) { return f.createBeam(pair); });
}

// The element factory places nodes by point; (x, y, z) is handed on as one.
INode* AMeshGeometry::createNode(double x, double y, double z)
{
    const double point[3] = {x, y, z};
    return timed(kNodeTimer, [&](IFemFactory& f) { return f.createNodeAtPoint(point); });
}

INode* AMeshGeometry::createNodeWithId(int id, double x, double y, double z)
{
    const double point[3] = {x, y, z};
    return timed(kNodeTimer, [&](IFemFactory& f) { return f.createNodeWithIdAtPoint(id, point); });
}

INode* AMeshGeometry::createNodeWithIdAtPoint(int id, const double* point)
{
    return timed(kNodeTimer, [&](IFemFactory& f) { return f.createNodeWithIdAtPoint(id, point); });
}

INode* AMeshGeometry::createNodeAtPoint(const double* point)
{
    return timed(kNodeTimer, [&](IFemFactory& f) { return f.createNodeAtPoint(point); });
}

INode* AMeshGeometry::createDropMidNode(const double* point)
{
    return timed(kNodeTimer, [&](IFemFactory& f) { return f.createDropMidNode(point); });
}

INode* AMeshGeometry::createHardlineNode(int id, const double* point)
{
    // The stated return type makes timed work with a plain INode pointer, whatever node pointer
    // type the factory call yields.
    return timed(kNodeTimer, [&](IFemFactory& f) -> INode* { return f.createHardlineNode(id, point); });
}

IHardPoint* AMeshGeometry::createHardPoint(int hardPointId, const double* point)
{
    return untimed([&](IFemFactory& f) { return f.createHardPoint(hardPointId, point); });
}

IHardPoint* AMeshGeometry::createHardPointWithIds(int hardPointId, int nodeId, const double* point)
{
    return untimed([&](IFemFactory& f) { return f.createHardPointWithIds(hardPointId, nodeId, point); });
}

ISoftPoint* AMeshGeometry::createSoftPoint(int id, const double* point)
{
    return untimed([&](IFemFactory& f) { return f.createSoftPoint(id, point); });
}

int AMeshGeometry::deleteNode(INode* node)
{
    // The workspace is tested with hasInstance before it is fetched. An answer of 1 means that
    // nothing was removed.
    if (!node || !CFeWorkSpace::hasInstance())
        return 1;
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The id is read before a removal starts, so node is not used again once the hard point entry
    // has been taken out.
    const int id = node->queryId();
    if (node->isHardPoint())
        if (IHardPoint* hard = dynamic_cast<IHardPoint*>(node))
            db->removeHardPoint(hard->queryId());
    // A hard point goes through both removals, first as a hard point and then as a node. The 0
    // below says only that the removals were requested, as no result is checked.
    db->removeNode(id);
    return 0;
}

int AMeshGeometry::deleteElement(IElement* element)
{
    if (!element || !CFeWorkSpace::hasInstance())
        return 1;
    CFeWorkSpace::getInstance()->removeElement(element->queryId());
    return 0;
}

void AMeshGeometry::reserveNodes(int count)
{
    // A negative count would become a huge size_t in the casts below, so it is rejected first. A
    // count of 0 is valid and changes nothing.
    if (count < 0)
        throw std::length_error("AMeshGeometry::reserveNodes");
    // The reservation only grows: with room for 100 nodes, a request for 50 does nothing and one
    // for 200 reallocates, which invalidates iterators into the list.
    if (m_zNodes.capacity() < static_cast<size_t>(count))
        m_zNodes.reserve(static_cast<size_t>(count));
}

void AMeshGeometry::reserveElements(int count)
{
    // Follows the same rules as reserveNodes: negative counts throw, and smaller requests leave
    // the capacity alone.
    if (count < 0)
        throw std::length_error("AMeshGeometry::reserveElements");
    if (m_zElements.capacity() < static_cast<size_t>(count))
        m_zElements.reserve(static_cast<size_t>(count));
}

int AMeshGeometry::queryNumBounds() const { return ATopology::queryNumBounds(); }

int AMeshGeometry::queryBoundingGeometries(IMeshGeometry** out) const
{
    // Bounds that are not mesh geometries are skipped and the rest are packed without gaps: of
    // three bounds with an unsuitable middle one, out[0] and out[1] are set and 2 is returned. The
    // caller must provide room for as many entries as there are bounds, since out is not checked.
    int n = 0;
    for (ITopology* bound : queryBounds())
        if (IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(bound))
            out[n++] = geometry;
    return n;
}
