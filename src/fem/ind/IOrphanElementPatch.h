// A host mesh without geometry, taken in for remeshing or quality
// correction.
#ifndef IORPHANELEMENTPATCH_H
#define IORPHANELEMENTPATCH_H

class IOrphanElementPatch {
public:
    virtual ~IOrphanElementPatch() = default;
    virtual int queryId() const = 0;
};

#endif
