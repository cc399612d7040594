// A scripted analysis support for adaptive remeshing: per-node values, the
// minimum element size, the node limit, the global option, the size-field
// flag, the refinement ratio, locked faces and dependent faces, answered
// through the reference host's analysis support.
#ifndef QOR_REFERENCE_ANALYSIS_H
#define QOR_REFERENCE_ANALYSIS_H

#include <vector>

namespace qorhost {

class ReferenceHost;

struct ReferenceAnalysis {
    int iteration = 1;
    std::vector<int> nodeIds;
    std::vector<double> values;
    double minElementSize = 0.0;
    int maxNodes = 0;
    bool globalRemesh = false;
    bool sizeField = false;
    double refinementRatio = 8.0;
    std::vector<int> lockedFaces;
    std::vector<int> dependentFaces;

    // The host's analysis support answers from this record (which must
    // outlive the host's use of it).
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
