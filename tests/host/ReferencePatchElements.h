// The frozen element labels of the reference host: per host face id the
// elements of the patch the host wants replaced, as its patch support
// answers them (queryNumPatchElements, getPatchElements).  A face without
// an entry answers 0 elements.  The patch size answers patchSize and
// sizeFactor.
#ifndef QOR_REFERENCE_PATCH_ELEMENTS_H
#define QOR_REFERENCE_PATCH_ELEMENTS_H

#include <map>
#include <vector>

namespace qorhost {

struct ReferenceHost;

struct ReferencePatchElements {
    std::map<int, std::vector<int>> labels;
    // The patch element size (not positive: none) and the factor on the
    // base face's size that the host answers for the patch.
    double patchSize = -1.0;
    double sizeFactor = 1.0;

    // Sets the host's patch answers from these labels (copied: later
    // changes need another install).
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
