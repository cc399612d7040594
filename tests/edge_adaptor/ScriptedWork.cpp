/*
 * Puts a test's script in front of the real curve mesher and mid-side node pass by wrapping two
 * functions at link time. Calls to the tool factory's get1DMesher land in a wrapper that hands out
 * a ScriptedMesher, and calls to modifyEdgeElementOrder land in a second one. Each scripted step
 * first records its call in the shared ScriptedWork, then throws if told to, and otherwise goes on
 * to a scripted result or the real work.
 */
#include "ScriptedWork.h"

#include <new>
#include <stdexcept>

#include "IMeshEdge.h"
#include "qorCurveFreeMesher.h"
#include "qorElementOrder.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace {

void raise(Raise what)
{
    switch (what) {
    case Raise::Nothing:
        return;
    case Raise::BadAlloc:
        throw std::bad_alloc();
    case Raise::Other:
        throw std::runtime_error("scripted");
    case Raise::Code7:
        throw 7;
    case Raise::Abort27:
        throw TYX::CaeQor::Error(27);
    }
}

// The real mesher's work, with the script in front of it.
class ScriptedMesher : public qorCurveFreeMesher {
public:
    using qorCurveFreeMesher::mesh;

    int meshEdges(int count, IMeshEdge** edges) override
    {
        // Copies the edge pointers before raise, so a call that throws is still on record and the
        // list outlives the caller's array.
        scripted().meshEdgesCalls.emplace_back(edges, edges + count);
        raise(scripted().meshEdges);
        return qorCurveFreeMesher::meshEdges(count, edges);
    }
    int meshWithDensity(IMeshEdge* edge, QOR_TzEdgeDensityData* record) override
    {
        scripted().densityEdges.push_back(edge);
        raise(scripted().density);
        return qorCurveFreeMesher::meshWithDensity(edge, record);
    }
    int mesh(IMeshEdge* edge, const std::vector<QOR_TzEdgeSection>& sections) override
    {
        scripted().sectionEdges.push_back(edge);
        raise(scripted().sections);
        std::vector<double> t = scripted().sectionParameters;
        if (t.empty())
            return qorCurveFreeMesher::mesh(edge, sections);
        // On this path the sections are ignored. Count and parameters are passed from local
        // copies, so the script stays as the test set it; sorting and the frozen mark follow
        // whatever rc is.
        int n = static_cast<int>(t.size());
        const int rc = placeNodesAtParameters(edge, &n, t.data());
        edge->sortNodes();
        edge->setFrozenDataLoaded(true);
        return rc;
    }
};

}  // namespace

ScriptedWork& scripted()
{
    static ScriptedWork s_zWork;
    return s_zWork;
}

// The linker's --wrap option fixes these names: __wrap_ or __real_ before the mangled symbol, with
// the member function's hidden object as first parameter.
extern "C" qorCurveFreeMesher* __real__ZN18qorMeshToolFactory11get1DMesherEi(qorMeshToolFactory*, int);
extern "C" qorCurveFreeMesher* __wrap__ZN18qorMeshToolFactory11get1DMesherEi(qorMeshToolFactory* tools, int variant);
extern "C" qorCurveFreeMesher* __wrap__ZN18qorMeshToolFactory11get1DMesherEi(qorMeshToolFactory* tools, int variant)
{
    if (scripted().noMesher)
        return nullptr;
    // The factory's own mesher still comes and goes with the factory.
    __real__ZN18qorMeshToolFactory11get1DMesherEi(tools, variant);
    // One static mesher serves every factory and variant, so its receiver must not delete it.
    static ScriptedMesher s_zMesher;
    return &s_zMesher;
}

extern "C" int __real__ZN15qorElementOrder22modifyEdgeElementOrderEiPP9IMeshEdge(qorElementOrder*, int,
                                                                                  IMeshEdge**);
extern "C" int __wrap__ZN15qorElementOrder22modifyEdgeElementOrderEiPP9IMeshEdge(qorElementOrder* order,
                                                                                  int count, IMeshEdge** edges);
extern "C" int __wrap__ZN15qorElementOrder22modifyEdgeElementOrderEiPP9IMeshEdge(qorElementOrder* order,
                                                                                  int count, IMeshEdge** edges)
{
    ++scripted().midnodeCalls;
    raise(scripted().midnodes);
    // An answer of 0 counts too: the pass is skipped yet reports 0. Only a negative value, the
    // default, lets the real one run.
    if (scripted().midnodeAnswer >= 0)
        return scripted().midnodeAnswer;
    return __real__ZN15qorElementOrder22modifyEdgeElementOrderEiPP9IMeshEdge(order, count, edges);
}
