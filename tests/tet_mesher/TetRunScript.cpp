// The tetra run as the linker hands it to the mesher: scripted or real.
#include <algorithm>

#include "TetMesherFixture.h"

// Stands between the mesher and its tetrahedral run, so that a test can script a run's answer and
// read back what the run was given. One function-local static is shared by tests and wrapper. The
// names follow the linker's --wrap convention: calls to the run land in the __wrap_ function,
// which records the input and then goes to the __real_ one or answers from the script.
TetRunScript& tetRunScript()
{
    static TetRunScript s_zScript;
    return s_zScript;
}

extern "C" int __real__Z21runDisteneTetraMesherRK18qorTetraParametersR16qor_InpMesh_TriaR20qorTetMeshTempObjectR19qorTetFailureReport(
    const qorTetraParameters& parameters, qor_InpMesh_Tria& input, qorTetMeshTempObject& output,
    qorTetFailureReport& report);

extern "C" int __wrap__Z21runDisteneTetraMesherRK18qorTetraParametersR16qor_InpMesh_TriaR20qorTetMeshTempObjectR19qorTetFailureReport(
    const qorTetraParameters& parameters, qor_InpMesh_Tria& input, qorTetMeshTempObject& output,
    qorTetFailureReport& report)
{
    TetRunScript& script = tetRunScript();
    const size_t index = static_cast<size_t>(script.calls);
    ++script.calls;
    script.lastTriangleCount = input.triangleCount;
    script.lastNodeCount = input.nodeCount;
    script.triangleNodeIndices.assign(input.triangleNodes, input.triangleNodes + 3 * std::max(input.triangleCount, 0));
    script.lastTetCount = 0;
    if (script.runs.empty()) {
        const int code = __real__Z21runDisteneTetraMesherRK18qorTetraParametersR16qor_InpMesh_TriaR20qorTetMeshTempObjectR19qorTetFailureReport(
            parameters, input, output, report);
        script.lastTetCount = output.tetCount;
        return code;
    }
    // The last entry repeats once the script is used up: with two entries, calls 0 and 1 take
    // their own and call 5 takes entry 1 again.
    const ScriptedTetRun& run = script.runs[std::min(index, script.runs.size() - 1)];
    if (run.action)
        run.action();
    if (run.real) {
        const int code = __real__Z21runDisteneTetraMesherRK18qorTetraParametersR16qor_InpMesh_TriaR20qorTetMeshTempObjectR19qorTetFailureReport(
            parameters, input, output, report);
        script.lastTetCount = output.tetCount;
        for (int64_t id : run.failingIds)
            report.addNodeId(id);
        // A nonzero scripted code overrides the real run's answer.
        return run.code != 0 ? run.code : code;
    }
    for (int64_t id : run.failingIds)
        report.addNodeId(id);
    if (run.throwCode)
        throw run.code;
    return run.code;
}
