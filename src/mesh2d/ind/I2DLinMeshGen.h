// The planar generator interface: loops in, nodes and elements out.
#ifndef QOR_I2D_LIN_MESH_GEN_H
#define QOR_I2D_LIN_MESH_GEN_H

class I2DLinMeshGen {
public:
    virtual ~I2DLinMeshGen() = default;
};

// A new planar generator of the given kind (0 to 6), owned by the caller;
// null when it cannot be made.
I2DLinMeshGen* create2DMeshGenerator(int kind);

#endif
