// Edits of the shape pass at a four-valent opposite node and at a corner
// next to the boundary.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::resolveFourValentOpposite(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::dissolveOppositePrevSide(nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, nodClass* /*o3*/, nodClass* /*a2*/, nodClass* /*o2*/, nodClass* /*a1*/, nodClass* /*o1*/, fmuEdge* /*e1*/, fmuEdge* /*e2*/, fmuEdge* /*e4*/, fmuEdge* /*e3*/, elmQClass* /*E1*/, elmQClass* /*E*/, elmQClass* /*E2*/, elmQClass* /*E3*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::dissolveOppositeNextSide(nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, nodClass* /*o3*/, nodClass* /*a2*/, nodClass* /*o2*/, nodClass* /*a1*/, nodClass* /*o1*/, fmuEdge* /*e1*/, fmuEdge* /*e2*/, fmuEdge* /*e4*/, fmuEdge* /*e3*/, elmQClass* /*E1*/, elmQClass* /*E*/, elmQClass* /*E2*/, elmQClass* /*E3*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitOppositePatch(nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, nodClass* /*o3*/, nodClass* /*a2*/, nodClass* /*o2*/, nodClass* /*a1*/, nodClass* /*o1*/, fmuEdge* /*e1*/, fmuEdge* /*e2*/, fmuEdge* /*e4*/, fmuEdge* /*e3*/, elmQClass* /*E1*/, elmQClass* /*E*/, elmQClass* /*E2*/, elmQClass* /*E3*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::trisectPrevNeighbour(nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, nodClass* /*a1*/, nodClass* /*o1*/, fmuEdge* /*e1*/, elmQClass* /*E1*/, elmQClass* /*E*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::trisectNextNeighbour(nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/, nodClass* /*a2*/, nodClass* /*o2*/, fmuEdge* /*e2*/, elmQClass* /*E*/, elmQClass* /*E2*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::fixBoundaryCorner(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}
