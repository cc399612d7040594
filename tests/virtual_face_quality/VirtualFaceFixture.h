// A virtual face over a mesh face of the reference host, made as the
// mesh-geometry factory makes it (id = the base face's virtual-face count
// plus one, appended to the base face, which owns it from then on).
#ifndef VIRTUAL_FACE_FIXTURE_H
#define VIRTUAL_FACE_FIXTURE_H

#include <utility>
#include <vector>

#include "CMeshVirtualFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"

template <class Base>
class VirtualFaceTestOf : public Base {
protected:
    // The mesh face of the model's first face.
    IMeshFace* baseFaceOf(qorhost::ReferenceGeometry geometry)
    {
        this->use(std::move(geometry));
        return this->factory().getMeshSurface(this->model.faces()[0].id, 0, 0);
    }

    static CMeshVirtualFace* virtualFaceOf(IMeshFace* base, int flag = 1)
    {
        auto* face = new CMeshVirtualFace(base->queryNumVirtualFaces() + 1, base, flag);
        IMeshFace* added = face;
        base->addVirtualFaces(1, &added);
        return face;
    }

    // A node of the virtual face at the point, with (u, v) = (x, y) on the
    // base face's parameter plane.
    static INode* nodeAt(CMeshVirtualFace* face, double x, double y, double z)
    {
        INode* node = face->createNode(x, y, z);
        node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face->queryBaseFace()), x, y);
        return node;
    }

    std::vector<int> warningCodes() const
    {
        std::vector<int> codes;
        for (const auto& w : this->host.errorHandler.warnings)
            codes.push_back(w.code);
        return codes;
    }
};

using VirtualFaceTest = VirtualFaceTestOf<MeshGeometryTestBase>;

#endif
