// A mesh volume.  queryId is the workspace id, queryAppId the host id of its
// geometry volume.
#ifndef IMESHVOLUME_H
#define IMESHVOLUME_H

class IMeshVolume {
public:
    virtual ~IMeshVolume() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
