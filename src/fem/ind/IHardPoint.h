// A node at a prescribed hard point.  queryId is the library's hard-point
// id, queryAppId the host's id of the point.
#ifndef IHARDPOINT_H
#define IHARDPOINT_H

class IHardPoint {
public:
    virtual ~IHardPoint() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
