// A host as small as can be: includes the public header, implements one
// support interface over the library's exported base, installs its own
// services record with CreateMeshDriver and catches the library's exception.
#include <qor/qor.h>

#include <cstdio>
#include <cstring>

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

int fail(const char* what)
{
    std::printf("consumer failed: %s\n", what);
    return 1;
}

}  // namespace

int main()
{
    PointVertices vertices;
    TYX::CaeQor::MeshGeomSupportServices record{};
    record.pzVertexSupport = &vertices;

    TYX::CaeQor::MeshDriverQOR* driver = CreateMeshDriver(&record);
    if (driver == nullptr || GetMeshDriver() != driver)
        return fail("CreateMeshDriver");
    if (driver->GetMeshGeomSupportServices() != &record)
        return fail("the driver does not use the host's record");

    // The library reaches the host's support through the record.
    TYX::CaeQor::IVertexSupport* support = driver->GetMeshGeomSupportServices()->pzVertexSupport;
    double xyz[3];
    support->queryCoordinates(2, xyz);
    if (support->queryUserId(1) != 101 || xyz[0] != 2.0)
        return fail("vertex support");

    // An abort requested outside an operation reaches the host as Error.
    int code = -1;
    try {
        driver->abort();
    } catch (const TYX::CaeQor::Error& error) {
        code = error.queryCode();
    } catch (...) {
        return fail("the library's exception is not a TYX::CaeQor::Error here");
    }
    if (code != 27 || std::strcmp(driver->decodeError(code), "Process Aborted") != 0)
        return fail("abort code");

    DestroyMeshDriver();
    if (GetMeshDriver() != nullptr || record.pzVertexSupport != &vertices)
        return fail("DestroyMeshDriver");
    std::printf("consumer ok: caught Error %d\n", code);
    return 0;
}
