// Name tables and the neighbour lines shared by the meshed-face reports.
#include "qorFaceReportNames.h"

#include <vector>

#include "IMeshFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"

const char* qorFacetQualityName(int code)
{
    // The order of the names is the mapping: entry k belongs to code 123 + k, so a new name goes
    // at the end and the upper bound below has to grow with it.
    static const char* const kNames[] = {"Facets are OK",
                                         "Non-manifold facets present",
                                         "Tiny edges facets present",
                                         "Collapsed facets present",
                                         "Self-intersecting facet loops",
                                         "Overlapping facets present",
                                         "Self-intersecting bdry mesh discretization",
                                         "Coincident facet nodes",
                                         "Invalid Loop topology",
                                         "TQM Stack overflow"};
    // Code 126 picks kNames[3], "Collapsed facets present". The bounds are tested before the table
    // is indexed, so 122 or 133 gives an empty string, not a null pointer.
    return code >= 123 && code <= 132 ? kNames[code - 123] : "";
}

const char* qorElementTypeName(int type)
{
    return type == 3 ? "Triangle" : type == 4 ? "Quadrangle" : "Unknown";
}

const char* qorElementOrderName(int order)
{
    // An order of 0 or 3 gives an empty string rather than null, so the result can go straight to
    // a %s.
    return order == 1 ? "linear" : order == 2 ? "parabolic" : "";
}

const char* qorFlatteningMethodName(int method)
{
    static const char* const kNames[] = {"Flattening Method Undefined (possibly frozen and skipped)",
                                         "WHEM Full",
                                         "Fast Unroll",
                                         "Maximum Area Plane",
                                         "ARAP OR A VARIANT",
                                         "Weighted Edge Method-1",
                                         "Weighted Edge Method-2",
                                         "Cylinder Axis Based Domain",
                                         "Weighted Edge Method-3",
                                         "NTI Loop Based Domain",
                                         "NTI Full Solve",
                                         "Decimate Fast Unroll",
                                         "Decimate Maximum Area Plane",
                                         "Decimate Weighted Edge Method-1",
                                         "Decimate Weighted Edge Method-2",
                                         "Decimate Cylinder Axis Based Domain",
                                         "Decimate Weighted Edge Method-3",
                                         "Decimate NTI Loop Based Domain",
                                         "Decimate NTI Full Solve",
                                         "Nodeloop Maximum Area Plane"};
    // The method number is the index itself: 0 is the undefined entry, 11 is "Decimate Fast
    // Unroll". Inserting a name in the middle would shift the text of the later methods.
    return method >= 0 && method <= 19 ? kNames[method] : "NO NAME FOR ENUM";
}

void qorWriteNeighbourFaceLines(IMeshFace* face)
{
    std::vector<IMeshFace*> zFaces;
    std::vector<int> zIds;
    // The report reads zIds alone. The answered count bounds the loop below, so zIds has to hold
    // at least that many entries.
    const int nIds = queryNeighbourFaceIds(face, zFaces, zIds);
    qorLogPrintf(" Face Tag: %i has %i neighbors \n", face->queryAppId(), nIds);
    qorLogPrintf("Neighboring Face Tags   :\n");
    // With a count of 0 the heading is still written and no tag follows it.
    for (int i = 0; i < nIds; ++i)
        qorLogPrintf("Face Tag               = %d\n", zIds[static_cast<size_t>(i)]);
}
