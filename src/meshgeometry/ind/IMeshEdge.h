// A mesh edge.  queryId is the workspace id, queryAppId the host id of its
// geometry edge.
#ifndef IMESHEDGE_H
#define IMESHEDGE_H

class IMeshEdge {
public:
    virtual ~IMeshEdge() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
