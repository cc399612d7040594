// A mesh node.  queryId is the node id the database files it under;
// queryLabel is the number the host sees (the same).
#ifndef INODE_H
#define INODE_H

class INode {
public:
    virtual ~INode() = default;
    virtual int queryId() const = 0;
    virtual int queryLabel() const = 0;
};

#endif
