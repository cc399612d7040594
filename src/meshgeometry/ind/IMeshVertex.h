// A mesh vertex.  queryId is the workspace id (0 or negative for virtual
// vertices), queryAppId the host id of its geometry vertex, queryLabel the
// label the host's vertex support reports for it.
#ifndef IMESHVERTEX_H
#define IMESHVERTEX_H

class IMeshVertex {
public:
    virtual ~IMeshVertex() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryLabel() const = 0;
};

#endif
