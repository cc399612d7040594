// Example host: shows how a host application drives the library.
#include <cstdio>

#include "qor/qor.h"

int main()
{
    TYX::CaeQor::MeshGeomSupportServices services;
    (void)services;
    std::printf("qor demo: services record of %zu members\n",
                sizeof(services) / sizeof(void*));
    return 0;
}
