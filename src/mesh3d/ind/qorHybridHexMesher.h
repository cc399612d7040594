// The hybrid hex mesher singleton.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORHYBRIDHEXMESHER_H
#define QOR_QORHYBRIDHEXMESHER_H

class qorHybridHexMesher {
public:
    static qorHybridHexMesher* getInstance();
    static void deleteInstance();

    virtual ~qorHybridHexMesher() = default;
};

#endif
