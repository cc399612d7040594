// The tria-quad converter: meshes triangles with the triangle-quad driver
// and, in surface meshing, pairs them into quadrilaterals.
#ifndef QOR_C2D_TRIA_QUAD_CONVERTER_H
#define QOR_C2D_TRIA_QUAD_CONVERTER_H

#include "C2DTQMMeshGen.h"

class C2DTriaQuadConverter : public C2DTQMMeshGen {
public:
    C2DTriaQuadConverter() = default;
    ~C2DTriaQuadConverter() override = default;

    // Pipeline kind 5; a request for quadrilaterals is meshed as triangles
    // and converted.  1 when a record is missing.
    int Generate() override;

    // The converter's pipeline: mesh, convert, clean, smooth.  The request's
    // element shape is the requested one again afterwards.
    virtual int runConversionPipeline(MeshRequest2D* request, MeshResult2D* result, int32_t* status);

private:
    // The element shape the caller asked for, during one Generate.
    int m_iRequestedShape = 3;
};

#endif
