/*
 * Stands in for poly containers in tests, logging each call in the access before answering it. A
 * container from createContainer computes nothing: it answers from the script and from the nodes
 * and facets it was given. A triangle container instead wraps an Eigen one, forwards to it and
 * lets the script alter the answers, with wrappers for its faces and loop builder. Both kinds keep
 * a reference to the access, which must outlive them, and both end by deleting themselves when
 * released. The made and released counters cover the two kinds together.
 */
#include "ScriptedPolyContainer.h"

#include <algorithm>
#include <memory>

#include "PolyContainerEigen.h"
#include "qor/qor_exception.h"

namespace qorhost {

namespace {

using TYX::PolyContainer::IAbsPolyContainer;

class ScriptedPolyContainer : public IAbsPolyContainer {
public:
    ScriptedPolyContainer(ScriptedPolyContainerAccess& access, int facetCount, int nodesPerFacet, int nodeCount,
                          const int* facets, const int* nodeIds, const double* xyz)
        : m_zAccess(access), m_zScript(access.script)
    {
        // Negative counts are taken as zero, so the facet copy gets a valid range.
        const int corners = std::max(0, facetCount) * std::max(0, nodesPerFacet);
        if (facets)
            m_zFacets.assign(facets, facets + corners);
        int largest = 0;
        // Without ids or coordinates no node is stored. An id given twice keeps its last
        // coordinates but still counts twice in m_zIds.
        for (int i = 0; i < nodeCount && nodeIds && xyz; ++i) {
            m_zIds.push_back(nodeIds[i]);
            m_zXyz[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
            largest = std::max(largest, nodeIds[i]);
        }
        // Added ids follow the largest given one. With ids 4, 9, 7 and two added nodes, the new
        // ids are 10 and 11. As largest starts at 0, a container without nodes starts at 1.
        const int first = m_zScript.firstAdded.value_or(largest + 1);
        for (int k = 0; k < m_zScript.addedNodes; ++k) {
            // Added nodes borrow positions in the order of the given ids: 10 lies on node 4 and 11
            // on node 9. The remainder wraps around when more nodes are added than were given, and
            // without given nodes they lie at the origin.
            const size_t from = m_zIds.empty() ? 0 : static_cast<size_t>(k) % m_zIds.size();
            m_zXyz[first + k] = m_zIds.empty() ? std::array<double, 3>{} : m_zXyz[m_zIds[from]];
        }
        m_iFirstAdded = first;
    }

    bool isEmpty() override
    {
        m_zAccess.record("isEmpty");
        return m_zScript.empty;
    }
    int queryError() override
    {
        m_zAccess.record("queryError");
        return m_zScript.error;
    }
    void setReference(void*) override { m_zAccess.record("setReference"); }
    int addSeamChain(int kind, int edgeId, int count, const int* pointIds) override
    {
        // The count is recorded as given even when pointIds is null; the list of ids is then
        // simply missing from the arguments.
        std::vector<double> args{double(kind), double(edgeId), double(count)};
        for (int i = 0; i < count && pointIds; ++i)
            args.push_back(pointIds[i]);
        m_zAccess.record("addSeamChain", args);
        return 0;
    }
    int buildTopology() override
    {
        m_zAccess.record("buildTopology");
        return 0;
    }
    int setOption(int option, int value, int extra) override
    {
        m_zAccess.record("setOption", {double(option), double(value), double(extra)});
        return 0;
    }
    int checkTopology(void*, int* boundaryCount, int* genus) override
    {
        // The incoming values are recorded before the script's answers replace them, so both
        // pointers must refer to readable ints.
        m_zAccess.record("checkTopology", {double(*boundaryCount), double(*genus)});
        *boundaryCount = m_zScript.boundaries;
        *genus = m_zScript.genus;
        return m_zScript.topology;
    }
    int setLoopStructure(void*, int loopCount, const int* usesPerLoop, const int* edgeIds, const int* senses,
                         const int* masterFlags) override
    {
        // The three lists are flat over all loops, so their length is the sum of the uses. Two
        // loops with 3 and 1 uses give 1 + 2 + 3 * 4 = 15 recorded numbers.
        std::vector<double> args{double(loopCount)};
        int total = 0;
        for (int i = 0; i < loopCount; ++i) {
            args.push_back(usesPerLoop[i]);
            total += usesPerLoop[i];
        }
        for (const int* list : {edgeIds, senses, masterFlags})
            for (int k = 0; k < total; ++k)
                args.push_back(list[k]);
        m_zAccess.record("setLoopStructure", args);
        return 0;
    }
    int addEdgeChain(int edgeId, int edgeId2, int count, const int* pointIds) override
    {
        std::vector<double> args{double(edgeId), double(edgeId2), double(count)};
        for (int i = 0; i < count && pointIds; ++i)
            args.push_back(pointIds[i]);
        m_zAccess.record("addEdgeChain", args);
        return 0;
    }
    int prepareLoops(void*) override
    {
        m_zAccess.record("prepareLoops");
        return m_zScript.prepareLoops;
    }
    int flattenWithMethod(void*, int* method, int level, double tolerance, double* score, int* nodeCount,
                          int kind) override
    {
        // The node count is logged here because answer overwrites it. Each of the three flattening
        // calls has its own list and its own position, so mixing them does not use up each other's
        // answers.
        m_zAccess.record("flattenWithMethod", {double(level), tolerance, double(*nodeCount), double(kind)});
        return answer(m_zScript.withMethod, m_iWithMethod, method, score, nodeCount);
    }
    int flattenToSize(void*, double elementSize, int flag, int* method, double* score, int* nodeCount,
                      int hexSweep) override
    {
        m_zAccess.record("flattenToSize", {elementSize, double(flag), double(*nodeCount), double(hexSweep)});
        return answer(m_zScript.toSize, m_iToSize, method, score, nodeCount);
    }
    int flattenCylinderToSize(void*, double elementSize, int flag, int* method, int level, double tolerance,
                              double* score, int* nodeCount, int kind) override
    {
        m_zAccess.record("flattenCylinderToSize", {elementSize, double(flag), double(level), tolerance,
                                                   double(*nodeCount), double(kind)});
        return answer(m_zScript.cylinder, m_iCylinder, method, score, nodeCount);
    }
    int queryNodeCount(void*, int* count) override
    {
        m_zAccess.record("queryNodeCount");
        *count = static_cast<int>(m_zIds.size()) + m_zScript.addedNodes;
        return 0;
    }
    int queryAddedNodes(void*, int* first) override
    {
        // With no added nodes the first id is reported as -1, although the constructor has worked
        // out a number for it.
        m_zAccess.record("queryAddedNodes");
        *first = m_zScript.addedNodes > 0 ? m_iFirstAdded : -1;
        return m_zScript.addedNodes;
    }
    int finishFlattening(void*) override
    {
        m_zAccess.record("finishFlattening");
        return 0;
    }
    int getTriangles(void*, int* triangles) override
    {
        m_zAccess.record("getTriangles");
        // The whole list is copied without a size from the caller, so the buffer must hold the
        // scripted triangles, which may be more than the facets handed in.
        const std::vector<int>& out = m_zScript.trianglesAfter.empty() ? m_zFacets : m_zScript.trianglesAfter;
        std::copy(out.begin(), out.end(), triangles);
        return 0;
    }
    int getNodeParameters(int nodeId, double* uv) override
    {
        m_zAccess.record("getNodeParameters", {double(nodeId)});
        // An unknown id is not an error here: it is treated as lying at the origin, and the
        // parameters callback is still asked. getNodeCoordinates differs, answering 1 and leaving
        // the output untouched.
        const auto it = m_zXyz.find(nodeId);
        const std::array<double, 3> p = it == m_zXyz.end() ? std::array<double, 3>{} : it->second;
        const std::array<double, 2> q =
            m_zScript.parameters ? m_zScript.parameters(nodeId, p) : std::array<double, 2>{p[0], p[1]};
        uv[0] = q[0];
        uv[1] = q[1];
        return 0;
    }
    int getNodeCoordinates(int nodeId, double* xyz, int flag) override
    {
        m_zAccess.record("getNodeCoordinates", {double(nodeId), double(flag)});
        const auto it = m_zXyz.find(nodeId);
        if (it == m_zXyz.end())
            return 1;
        std::copy(it->second.begin(), it->second.end(), xyz);
        return 0;
    }
    int checkFacets(void*) override
    {
        m_zAccess.record("checkFacets");
        return m_zScript.checkFacets;
    }
    int queryEdgeSplit(void*, int edgeId, int* split) override
    {
        m_zAccess.record("queryEdgeSplit", {double(edgeId)});
        *split = m_zScript.edgeSplit;
        return 0;
    }
    // The call is recorded first, so a script that throws at release leaves the container alive
    // and uncounted. After a normal return the pointer is dead.
    void release(int flag) override
    {
        m_zAccess.record("release", {double(flag)});
        ++m_zAccess.released;
        delete this;
    }

private:
    // Takes the next scripted answer and repeats the last one when the list runs out: with two
    // entries, calls one, two and three get entries 0, 1 and 1. An empty list gives a default
    // answer, and the test for it comes first because size() - 1 would wrap around.
    int answer(const std::vector<ScriptedFlattening>& list, size_t& next, int* method, double* score,
               int* nodeCount)
    {
        const ScriptedFlattening given = list.empty() ? ScriptedFlattening{} : list[std::min(next, list.size() - 1)];
        ++next;
        *method = given.method;
        *score = given.score;
        *nodeCount = given.nodeCount.value_or(*nodeCount + m_zScript.addedNodes);
        return given.result;
    }

    ScriptedPolyContainerAccess& m_zAccess;
    // A copy, so changes to the access's script after creation do not reach this container's
    // answers. The throw settings are the exception, since record reads them from the access.
    const PolyContainerScript m_zScript;
    std::vector<int> m_zFacets;
    std::vector<int> m_zIds;
    std::map<int, std::array<double, 3>> m_zXyz;
    int m_iFirstAdded = -1;
    size_t m_iWithMethod = 0;
    size_t m_iToSize = 0;
    size_t m_iCylinder = 0;
};

using TYX::PolyContainer::IPolyContainerFace;
using TYX::PolyContainer::IPolyLoopBuilder;
using TYX::PolyContainer::IPolyTriangleContainer;

// The triangle containers answer what the Eigen one answers, changed by the
// script; the Eigen access keeps no state, so one serves every test.
TYX::PolyContainer::EigenPolyContainerAccess& realTriangleAccess()
{
    static TYX::PolyContainer::EigenPolyContainerAccess access;
    return access;
}

// Logs a face call and passes it to the Eigen face, which it does not own. The index it was asked
// for is kept so that a triangle edit can be told which group it is changing.
class ScriptedContainerFace final : public IPolyContainerFace {
public:
    ScriptedContainerFace(ScriptedPolyContainerAccess& access, IPolyContainerFace* inner, int index)
        : m_zAccess(access), m_pInner(inner), m_nIndex(index)
    {
    }
    ~ScriptedContainerFace() override = default;
    int queryNumberOfLoops() override
    {
        m_zAccess.record("queryNumberOfLoops");
        return m_pInner->queryNumberOfLoops();
    }
    int queryLoop(int index) override
    {
        m_zAccess.record("queryLoop", {double(index)});
        return m_pInner->queryLoop(index);
    }
    int queryNumberOfTriangles() override
    {
        m_zAccess.record("queryNumberOfTriangles");
        return m_pInner->queryNumberOfTriangles();
    }
    void markFace(bool mark) override
    {
        m_zAccess.record("markFace", {double(mark)});
        m_pInner->markFace(mark);
    }

    ScriptedPolyContainerAccess& m_zAccess;
    IPolyContainerFace* m_pInner;
    int m_nIndex;
};

// Answers loop sizes and nodes from the edited ring, so that the two agree. If an edit adds one
// node to a ring of 4, queryLoopSize answers 5 and queryLoopNodes accepts 5 and answers -1 for 4.
class ScriptedLoopBuilder final : public IPolyLoopBuilder {
public:
    ScriptedLoopBuilder(ScriptedPolyContainerAccess& access, IPolyLoopBuilder* inner)
        : m_zAccess(access), m_pInner(inner)
    {
    }
    ~ScriptedLoopBuilder() override = default;
    int initialiseLoopBuilder() override
    {
        m_zAccess.record("initialiseLoopBuilder");
        return m_pInner->initialiseLoopBuilder();
    }
    int setLoopBuilderOption(bool closedRings) override
    {
        m_zAccess.record("setLoopBuilderOption", {double(closedRings)});
        return m_pInner->setLoopBuilderOption(closedRings);
    }
    int buildLoops() override
    {
        m_zAccess.record("buildLoops");
        return m_pInner->buildLoops();
    }
    int queryLoopSize(int loop, bool closed) override
    {
        m_zAccess.record("queryLoopSize", {double(loop), double(closed)});
        std::vector<int> ring;
        return ringOf(loop, closed, ring) ? static_cast<int>(ring.size()) : -1;
    }
    int queryLoopNodes(int loop, int size, bool closed, int* nodes) override
    {
        m_zAccess.record("queryLoopNodes", {double(loop), double(size), double(closed)});
        std::vector<int> ring;
        if (!ringOf(loop, closed, ring) || size != static_cast<int>(ring.size()) || !nodes)
            return -1;
        std::copy(ring.begin(), ring.end(), nodes);
        return size;
    }

private:
    // Fetches the ring afresh with the inner builder's own size, then edits the copy. The edit
    // therefore runs once per query, for the size and again for the nodes, and must give the same
    // length both times for the same loop. False means that the inner builder refused the loop or
    // wrote another number of nodes.
    bool ringOf(int loop, bool closed, std::vector<int>& ring)
    {
        const int n = m_pInner->queryLoopSize(loop, closed);
        if (n < 0)
            return false;
        ring.assign(static_cast<size_t>(n), 0);
        if (n > 0 && m_pInner->queryLoopNodes(loop, n, closed, ring.data()) != n)
            return false;
        if (m_zAccess.script.editLoopRing)
            m_zAccess.script.editLoopRing(loop, ring);
        return true;
    }

    ScriptedPolyContainerAccess& m_zAccess;
    IPolyLoopBuilder* m_pInner;
};

// Wraps an Eigen triangle container. Handles passed out are wrappers too, so they have to be
// unwrapped before they go back to the inner container, which knows its own faces only.
class ScriptedTriangleContainer final : public IPolyTriangleContainer {
public:
    ScriptedTriangleContainer(ScriptedPolyContainerAccess& access, IPolyTriangleContainer* inner)
        : m_zAccess(access), m_zScript(access.script), m_pInner(inner)
    {
    }

    int queryNumberOfGroups() override
    {
        m_zAccess.record("queryNumberOfGroups");
        return m_pInner->queryNumberOfGroups();
    }
    int prepareTopology() override
    {
        m_zAccess.record("prepareTopology");
        return m_pInner->prepareTopology();
    }
    int buildGroups(int options, int reserved1, int reserved2) override
    {
        m_zAccess.record("buildGroups", {double(options), double(reserved1), double(reserved2)});
        // Drops the index lookup, so that the next query of a group makes a new wrapper even if
        // the inner face has the same address. The old wrappers stay in m_zFaces.
        m_zCurrentFaces.clear();
        return m_pInner->buildGroups(options, reserved1, reserved2);
    }
    int queryGroupTriangles(IPolyContainerFace* group, int* triangles) override
    {
        m_zAccess.record("queryGroupTriangles");
        // A face that is not one of our wrappers is passed on as it is, and an edit then sees
        // group index -1.
        auto* face = dynamic_cast<ScriptedContainerFace*>(group);
        IPolyContainerFace* inner = face ? face->m_pInner : group;
        if (!m_zScript.editGroupTriangles || !inner || !triangles)
            return m_pInner->queryGroupTriangles(inner, triangles);
        // The edit works on a private copy, and only after a successful inner answer. Calls on the
        // inner face go around the wrapper and so leave no trace in the record.
        std::vector<int> triples(3 * static_cast<size_t>(std::max(0, inner->queryNumberOfTriangles())));
        const int answer = m_pInner->queryGroupTriangles(inner, triples.data());
        if (answer == 0) {
            m_zScript.editGroupTriangles(face ? face->m_nIndex : -1, triples);
            // Back to the real length, whatever the edit did: a longer list is cut and a shorter
            // one filled with zeros, so the caller's buffer, sized from the triangle count, is not
            // overrun.
            triples.resize(3 * static_cast<size_t>(std::max(0, inner->queryNumberOfTriangles())));
            std::copy(triples.begin(), triples.end(), triangles);
        }
        return answer;
    }
    int addVirtualEdge(bool check, int index, int count, const int* nodes) override
    {
        std::vector<double> args{double(check), double(index), double(count)};
        for (int i = 0; i < count && nodes; ++i)
            args.push_back(nodes[i]);
        m_zAccess.record("addVirtualEdge", args);
        // A rejected edge is recorded but does not reach the inner container, so later groups and
        // edge records are built without it.
        if (m_zScript.rejectVirtualEdges.count(index))
            return 1;
        return m_pInner->addVirtualEdge(check, index, count, nodes);
    }
    int queryVirtualEdgeInfoSize(int& size) override
    {
        m_zAccess.record("queryVirtualEdgeInfoSize");
        const int handle = m_pInner->queryVirtualEdgeInfoSize(size);
        // The size is still the real one; only the handle may be replaced by the script.
        return m_zScript.virtualEdgeInfoHandle.value_or(handle);
    }
    int queryVirtualEdgeInfo(int handle, int size, int* records) override
    {
        m_zAccess.record("queryVirtualEdgeInfo", {double(handle), double(size)});
        int realSize = 0;
        const int realHandle = m_pInner->queryVirtualEdgeInfoSize(realSize);
        // The caller may hold the scripted handle, which the inner container does not know, so it
        // is turned back into the real one. Another handle goes through unchanged and gets the
        // inner container's own answer.
        if (handle == m_zScript.virtualEdgeInfoHandle.value_or(realHandle))
            handle = realHandle;
        int written = -1;
        // Edits apply when the caller asks for exactly the real size; otherwise the inner
        // container judges the request itself. The edited records are brought back to that size
        // before copying.
        if (m_zScript.editVirtualEdgeInfo && size == realSize && records) {
            std::vector<int> all(static_cast<size_t>(realSize));
            written = m_pInner->queryVirtualEdgeInfo(handle, realSize, all.data());
            if (written >= 0) {
                m_zScript.editVirtualEdgeInfo(all);
                all.resize(static_cast<size_t>(realSize));
                std::copy(all.begin(), all.end(), records);
            }
        } else {
            written = m_pInner->queryVirtualEdgeInfo(handle, size, records);
        }
        // Only the answer shrinks, not the data: with 12 ints written and a shortfall of 2 the
        // caller is told 10. A negative answer is passed on as it is.
        return written >= 0 ? written - m_zScript.virtualEdgeInfoShortBy : written;
    }
    void releaseContainer(bool flag) override
    {
        m_zAccess.record("releaseContainer", {double(flag)});
        ++m_zAccess.released;
        // The inner container goes first, while its pointer is still held here. Deleting the
        // wrapper then also ends the face and loop builder wrappers, so no handle from this
        // container may be used afterwards.
        m_pInner->releaseContainer(flag);
        delete this;
    }

    // Asking again for an index gives the same wrapper as long as the inner face is the same; a
    // changed inner face gets a new one. The wrappers are held by pointer, so a growing list does
    // not move those already handed out.
    IPolyContainerFace* group(int index, int flag)
    {
        IPolyContainerFace* inner = realTriangleAccess().queryContainerGroup(m_pInner, index, flag);
        if (!inner)
            return nullptr;
        auto& slot = m_zCurrentFaces[index];
        if (!slot || slot->m_pInner != inner) {
            m_zFaces.push_back(std::make_unique<ScriptedContainerFace>(m_zAccess, inner, index));
            slot = m_zFaces.back().get();
        }
        return slot;
    }
    IPolyLoopBuilder* loopBuilder()
    {
        // One builder per container, made on first use and handed out again after that. A failed
        // creation is not remembered, so the next call tries once more.
        if (!m_pLoopBuilder) {
            IPolyLoopBuilder* inner = realTriangleAccess().createLoopBuilder(m_pInner);
            if (!inner)
                return nullptr;
            m_pLoopBuilder = std::make_unique<ScriptedLoopBuilder>(m_zAccess, inner);
        }
        return m_pLoopBuilder.get();
    }

private:
    // Private, so that outside code must end the container through releaseContainer, which also
    // releases the inner one.
    ~ScriptedTriangleContainer() override = default;

    ScriptedPolyContainerAccess& m_zAccess;
    // A reference, unlike the copy in ScriptedPolyContainer: a test may change the script between
    // calls and the next answer follows it.
    const PolyContainerScript& m_zScript;
    IPolyTriangleContainer* m_pInner;
    // Face wrappers live until the release, so handles of older builds
    // stay safe to pass back.
    std::vector<std::unique_ptr<ScriptedContainerFace>> m_zFaces;
    std::map<int, ScriptedContainerFace*> m_zCurrentFaces;
    std::unique_ptr<ScriptedLoopBuilder> m_pLoopBuilder;
};

}  // namespace

IPolyTriangleContainer* ScriptedPolyContainerAccess::createTriangleContainer(int triangleCount, int nodesPerTriangle,
                                                                             int nodeCount, const int* triangles,
                                                                             const int* nodeIds, const double* xyz,
                                                                             int flag)
{
    record("createTriangleContainer",
           {double(triangleCount), double(nodesPerTriangle), double(nodeCount), double(flag)});
    if (script.noTriangleContainer)
        return nullptr;
    IPolyTriangleContainer* inner = realTriangleAccess().createTriangleContainer(
        triangleCount, nodesPerTriangle, nodeCount, triangles, nodeIds, xyz, flag);
    if (!inner)
        return nullptr;
    // Counted once the inner container exists, so a null answer leaves made unchanged and made can
    // be compared with released.
    ++made;
    return new ScriptedTriangleContainer(*this, inner);
}

IPolyContainerFace* ScriptedPolyContainerAccess::queryContainerGroup(IPolyTriangleContainer* container, int index,
                                                                     int flag)
{
    record("queryContainerGroup", {double(index), double(flag)});
    // A container of another type gives null rather than a cast to the wrong class.
    auto* own = dynamic_cast<ScriptedTriangleContainer*>(container);
    return own ? own->group(index, flag) : nullptr;
}

IPolyLoopBuilder* ScriptedPolyContainerAccess::createLoopBuilder(IPolyTriangleContainer* container)
{
    record("createLoopBuilder");
    auto* own = dynamic_cast<ScriptedTriangleContainer*>(container);
    return own ? own->loopBuilder() : nullptr;
}

IAbsPolyContainer* ScriptedPolyContainerAccess::createContainer(int facetCount, int nodesPerFacet, int nodeCount,
                                                                const int* facets, const int* nodeIds,
                                                                const double* xyz, int faceId)
{
    record("createContainer", {double(facetCount), double(nodesPerFacet), double(nodeCount), double(faceId)});
    if (script.noContainer)
        return nullptr;
    ++made;
    return new ScriptedPolyContainer(*this, facetCount, nodesPerFacet, nodeCount, facets, nodeIds, xyz);
}

void* ScriptedPolyContainerAccess::getFaceHandle(IAbsPolyContainer* container, int faceId, int flag)
{
    record("getFaceHandle", {double(faceId), double(flag)});
    // The container itself serves as the handle. Its methods ignore the handle they are given, so
    // the value matters just for being null or not.
    return script.noHandle ? nullptr : container;
}

// The call is stored before the throw, so the failing operation is the last entry in calls. The
// throw comes back each time the named operation runs, until the script changes. Since the methods
// record before they write outputs or forward, a throw leaves the outputs and the inner container
// untouched.
void ScriptedPolyContainerAccess::record(const std::string& op, std::vector<double> args)
{
    calls.push_back({op, std::move(args)});
    if (!script.throwAt.empty() && op == script.throwAt) {
        if (script.throwAsError)
            throw TYX::CaeQor::Error(script.throwCode);
        throw script.throwCode;
    }
}

int ScriptedPolyContainerAccess::count(const std::string& op) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const ContainerCall& c) { return c.op == op; }));
}

// Gives copies, so the result stays as it is while further calls are recorded.
std::vector<ContainerCall> ScriptedPolyContainerAccess::callsOf(const std::string& op) const
{
    std::vector<ContainerCall> out;
    for (const ContainerCall& c : calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

std::vector<std::string> ScriptedPolyContainerAccess::sequence() const
{
    std::vector<std::string> out;
    for (const ContainerCall& c : calls)
        out.push_back(c.op);
    return out;
}

}  // namespace qorhost
