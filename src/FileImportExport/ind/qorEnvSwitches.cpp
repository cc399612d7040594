// Debug and tuning switches read from the process environment.
#include "qorEnvSwitches.h"

#include <cstdlib>

namespace {

// 1 only when the variable is set and its leading integer is exactly 1.
int readOnOffSwitch(const char* psName)
{
    const char* psValue = std::getenv(psName);
    return (psValue != nullptr && std::atoi(psValue) == 1) ? 1 : 0;
}

int readIntSwitch(const char* psName, int iUnset)
{
    const char* psValue = std::getenv(psName);
    return psValue != nullptr ? std::atoi(psValue) : iUnset;
}

}  // namespace

// The cached switches are function-local statics: the first call reads the
// environment, concurrent first calls wait for that one read, and no caller
// can see a value before it is final.
int qorEnvEnable2DInfer()
{
    static const int s_iValue = readOnOffSwitch("QOR_ENABLE_2D_INFER");
    return s_iValue;
}

int qorEnvGhs3dIntersectionChecksOnly()
{
    static const int s_iValue = readOnOffSwitch("QOR_ENABLE_GHS3D_INTERSECTION_CHECKS_ONLY");
    return s_iValue;
}

int qorEnvGhs3dEmptyTetMeshOnly()
{
    static const int s_iValue = readOnOffSwitch("QOR_ENABLE_GHS3D_EMPTY_TET_MESH_ONLY");
    return s_iValue;
}

int qorEnvPreventInferDistanceCheck()
{
    static const int s_iValue = readOnOffSwitch("QOR_PREVENT_INFER_DISTANCE_CHECK");
    return s_iValue;
}

int qorEnvPreventRemesh()
{
    return readIntSwitch("QOR_PREVENT_REMESH", 0);
}

int qorEnvPyramidSmooth()
{
    return readIntSwitch("QOR_PYRAMID_SMOOTH", 0);
}

int qorEnvStopFailFlatten()
{
    return readIntSwitch("QOR_STOP_FAIL_FLATTEN", 0);
}

int qorEnvAllQuad()
{
    return readIntSwitch("VUQE_QOR_ALL_QUAD", 0);
}

int qorEnvEnableWhem()
{
    return readIntSwitch("VUQE_QOR_ENABLE_WHEM", -1);
}

int qorEnvTempDisplaySkinMesh()
{
    return readIntSwitch("VUQE_TEMP_DISPLAY_SKIN_MESH", 0);
}
