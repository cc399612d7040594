// The per-face meshing object.  queryId is the workspace id, queryAppId the
// host id of its geometry face.
#ifndef IMESHFACE_H
#define IMESHFACE_H

class IMeshFace {
public:
    virtual ~IMeshFace() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
