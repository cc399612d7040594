// A host mesh without geometry, taken in for remeshing or quality
// correction.
#ifndef IORPHANELEMENTPATCH_H
#define IORPHANELEMENTPATCH_H

class IOrphanElementPatch {
public:
    virtual ~IOrphanElementPatch() = default;
    virtual int queryId() const = 0;
    // New nodes and elements on the patch's faces after a remesh; a patch
    // that has not been remeshed has none.
    virtual int queryNumNewNodes() const { return 0; }
    virtual int queryNumNewElements() const { return 0; }
};

#endif
