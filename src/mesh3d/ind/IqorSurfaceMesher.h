// The interface every surface mesher implements.
#ifndef QOR_IQOR_SURFACE_MESHER_H
#define QOR_IQOR_SURFACE_MESHER_H

class IqorSurfaceMesher {
public:
    virtual ~IqorSurfaceMesher() = default;
};

#endif
