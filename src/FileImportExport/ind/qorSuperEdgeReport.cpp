/*
 * Opens the report channel only around a single line, so null or unadjusted super edges return
 * without touching the channel at all.
 */
#include "qorSuperEdgeReport.h"

#include <cstdio>

#include "ISuperMeshEdge.h"
#include "qorReportChannels.h"

int reportCountAdjustedSuperMeshEdge(ISuperMeshEdge* superEdge)
{
    if (!superEdge || superEdge->isCountAdjusted() <= 0)
        return 0;
    char text[128];
    std::snprintf(text, sizeof(text), "This SuperMeshEdge was count-adjusted = %d\n", superEdge->queryId());
    qorLogOpen(1);
    qorLogWrite(1, text);
    qorLogClose(1);
    return 0;
}
