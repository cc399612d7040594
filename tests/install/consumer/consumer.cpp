// A host as small as can be: includes the public header, implements one
// support interface over the library's exported base and puts it into a
// services record.
#include <qor/qor.h>

#include <cstdio>

namespace {

class PointVertices : public TYX::CaeQor::IVertexSupport {
public:
    int queryUserId(int vertexId) override { return vertexId + 100; }
    void queryCoordinates(int vertexId, double* xyz) override
    {
        xyz[0] = vertexId;
        xyz[1] = xyz[2] = 0.0;
    }
};

}  // namespace

int main()
{
    PointVertices vertices;
    TYX::CaeQor::MeshGeomSupportServices record{};
    record.pzVertexSupport = &vertices;
    TYX::CaeQor::IVertexSupport* support = record.pzVertexSupport;
    double xyz[3];
    support->queryCoordinates(2, xyz);
    if (support->queryUserId(1) != 101 || xyz[0] != 2.0 || record.pzDebugSupport != nullptr)
        return 1;
    std::printf("consumer ok\n");
    return 0;
}
