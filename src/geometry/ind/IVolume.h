// A geometry volume: the library's wrapper of a host volume.
#ifndef IVOLUME_H
#define IVOLUME_H

class IFace;

class IVolume {
public:
    virtual ~IVolume() = default;
    // Workspace id and host id.
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryUserId() = 0;
    // The faces that bound the volume, in the order added.
    virtual int queryNumFaces() = 0;
    virtual int queryFaces(IFace** faces) = 0;
    // Adds the face (once) and makes the face list this volume.
    virtual void addFace(IFace* face) = 0;
};

#endif
