// The mapped-mesh template: meshes the ring between an outer loop and one
// inner loop (a box with a hole) with a fixed arrangement of quadrilaterals.
// The templates themselves are not in this build: every operation of the
// base throws the not-built error.
#ifndef QOR_A_MESH_TEMPLATE_H
#define QOR_A_MESH_TEMPLATE_H

#include <vector>

#include "Mesh2DRecords.h"

class CPassContourloop;

class AMeshTemplate {
public:
    AMeshTemplate() = default;
    virtual ~AMeshTemplate() = default;
    AMeshTemplate(const AMeshTemplate&) = delete;
    AMeshTemplate& operator=(const AMeshTemplate&) = delete;

    // The six template integers of the face (template type fifth, element
    // multiplier sixth).
    virtual void setParameters(const int* parameters);
    // New nodes are numbered after this id, in the order they are appended.
    virtual void setLastNodeId(int id);
    // The outer and the inner loop (count 2).
    virtual void setLoops(int count, CPassContourloop** loops);
    // Meshes the ring into the lists: 0, else an integer code.
    virtual int generate(std::vector<Mesh2DNode>& nodes, std::vector<Mesh2DElement>& elements);
    // Value 1 sets the flag.
    virtual void setFirstFlag(int value);
    virtual void setSecondFlag(int value);
};

#endif
