// A group of opposite super edges that share interval counts.  queryId is 0
// or less while no id was given.
#ifndef ISUPERMESHEDGECLAN_H
#define ISUPERMESHEDGECLAN_H

class ISuperMeshEdgeClan {
public:
    virtual ~ISuperMeshEdgeClan() = default;
    virtual int queryId() const = 0;
};

#endif
