// A geometry volume: the library's wrapper of a host volume.
#ifndef IVOLUME_H
#define IVOLUME_H

class IVolume {
public:
    virtual ~IVolume() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
