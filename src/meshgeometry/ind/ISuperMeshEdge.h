// A chain of mesh edges forming one side of a mapped face.  queryId is 0 or
// less while no id was given.
#ifndef ISUPERMESHEDGE_H
#define ISUPERMESHEDGE_H

class ISuperMeshEdge {
public:
    virtual ~ISuperMeshEdge() = default;
    virtual int queryId() const = 0;
};

#endif
