#include "ScriptedPolyContainer.h"

#include <algorithm>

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
        const int corners = std::max(0, facetCount) * std::max(0, nodesPerFacet);
        if (facets)
            m_zFacets.assign(facets, facets + corners);
        int largest = 0;
        for (int i = 0; i < nodeCount && nodeIds && xyz; ++i) {
            m_zIds.push_back(nodeIds[i]);
            m_zXyz[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
            largest = std::max(largest, nodeIds[i]);
        }
        const int first = m_zScript.firstAdded.value_or(largest + 1);
        for (int k = 0; k < m_zScript.addedNodes; ++k) {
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
        m_zAccess.record("checkTopology", {double(*boundaryCount), double(*genus)});
        *boundaryCount = m_zScript.boundaries;
        *genus = m_zScript.genus;
        return m_zScript.topology;
    }
    int setLoopStructure(void*, int loopCount, const int* usesPerLoop, const int* edgeIds, const int* senses,
                         const int* masterFlags) override
    {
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
        const std::vector<int>& out = m_zScript.trianglesAfter.empty() ? m_zFacets : m_zScript.trianglesAfter;
        std::copy(out.begin(), out.end(), triangles);
        return 0;
    }
    int getNodeParameters(int nodeId, double* uv) override
    {
        m_zAccess.record("getNodeParameters", {double(nodeId)});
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
    void release(int flag) override
    {
        m_zAccess.record("release", {double(flag)});
        ++m_zAccess.released;
        delete this;
    }

private:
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
    const PolyContainerScript m_zScript;
    std::vector<int> m_zFacets;
    std::vector<int> m_zIds;
    std::map<int, std::array<double, 3>> m_zXyz;
    int m_iFirstAdded = -1;
    size_t m_iWithMethod = 0;
    size_t m_iToSize = 0;
    size_t m_iCylinder = 0;
};

}  // namespace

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
    return script.noHandle ? nullptr : container;
}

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
