// The stand-in for the node-loop mesher: by script it fails as a part not
// built yet, throws a meshing code, or fans the first loop of the family
// into triangles from its first node.
#include "NodeLoopTestBase.h"
#include "qorNodeLoopMesher.h"

namespace nodeloops {

// The script is a single function-local static handed out by reference, so tests and mesher share
// one state. The fixture resets it in SetUp.
MesherScript& mesherScript()
{
    static MesherScript s_zScript;
    return s_zScript;
}

namespace {

// Only meshNodeLoopFamily obeys the script; the other entry points fail as not built whatever its
// kind.
class ScriptedNodeLoopMesher : public qorNodeLoopMesher {
public:
    int meshLoopsByCoordinates(int, int, int*, double (*)[3], double (*)[3], int, double, int, int) override
    {
        QOR_NOT_YET_BUILT();
    }
    int meshLoopsByIds(int, int, int*, int*, double*, int, double, int, int, int) override { QOR_NOT_YET_BUILT(); }
    int meshLoopsImprint(int, int, int*, int*, double*, int, double, int, int, int*, double*, int, int*, double*,
                         const double&) override
    {
        QOR_NOT_YET_BUILT();
    }

    int meshNodeLoopFamily(IMeshNodeLoopFamily* family, int* ids, int elementType, int elementOrder,
                           int mode) override
    {
        MesherScript& script = mesherScript();
        // The call is recorded before the switch, so a run that throws can still be inspected. The
        // counter adds up, while the other fields keep the latest call only.
        ++script.calls;
        script.elementType = elementType;
        script.elementOrder = elementOrder;
        script.mode = mode;
        script.ids.clear();
        const int total = family->queryNumNodes();
        // Null ids leave the recorded list empty; otherwise the array must hold one entry per
        // family node.
        for (int i = 0; ids && i < total; ++i)
            script.ids.push_back(ids[i]);
        switch (script.kind) {
        case MesherScript::NotBuilt:
            QOR_NOT_YET_BUILT();
        case MesherScript::Throw:
            // This throws a plain int, which codeOf does not catch.
            throw script.code;
        case MesherScript::Fan:
            break;
        }
        const std::vector<IMeshNodeLoop*> loops = familyLoops(family);
        if (loops.empty())
            return 1;
        const std::vector<INode*> nodes = nodesOf(loops[0]);
        // Four nodes give (0, 1, 2) and (0, 2, 3). Writing k + 1 < size avoids unsigned
        // wrap-around on short loops.
        for (size_t k = 1; k + 1 < nodes.size(); ++k) {
            INode* corners[3] = {nodes[0], nodes[k], nodes[k + 1]};
            family->createTria(corners, 0);
        }
        return 0;
    }
};

}  // namespace
}  // namespace nodeloops

// With the linker's wrap option, calls to qorNodeLoopMesher::getInstance() land here. The C
// linkage keeps this already mangled name from being mangled again.
extern "C" qorNodeLoopMesher* __wrap__ZN17qorNodeLoopMesher11getInstanceEv();
extern "C" qorNodeLoopMesher* __wrap__ZN17qorNodeLoopMesher11getInstanceEv()
{
    static nodeloops::ScriptedNodeLoopMesher s_zMesher;
    return &s_zMesher;
}
