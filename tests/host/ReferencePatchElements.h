// The frozen element labels of the reference host: per host face id the
// elements of the patch the host wants replaced, as its patch support
// answers them (queryNumPatchElements, getPatchElements).  A face without
// an entry answers 0 elements.
#ifndef QOR_REFERENCE_PATCH_ELEMENTS_H
#define QOR_REFERENCE_PATCH_ELEMENTS_H

#include <map>
#include <vector>

namespace qorhost {

struct ReferenceHost;

struct ReferencePatchElements {
    std::map<int, std::vector<int>> labels;

    // Sets the host's patch answers from these labels (copied: later
    // changes need another install).
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
