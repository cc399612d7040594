/* The four-face C host (c_faces.c, unchanged) run with the mesh options
 * answering 1 to the host patch-mode question: qorInit is wrapped at link
 * time and sets the answer on the installed model before the library asks
 * it.  A face request in host patch mode also writes the surface mesh
 * universal file into the report directory (QOR_REPORT; "qor-" before the
 * name, the C host giving no model name), which a request outside that
 * mode never does: qorMeshFaces is wrapped too, and a request that answers
 * 0 without having written the file answers -1 instead. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stddef.h>

#include "ReferenceHostC.h"
#include "c_wrap_init.h"
#include "qor/qor.h"

int __wrap_qorInit(QORC_INIT_PARAMS)
{
    qorhostCSetHostPatchMode(1);
    return __real_qorInit(QORC_INIT_ARGS);
}

int __real_qorMeshFaces(int count, const int* faceIds);
int __wrap_qorMeshFaces(int count, const int* faceIds);

int __wrap_qorMeshFaces(int count, const int* faceIds)
{
    const char* dir = getenv("QOR_REPORT");
    char path[4096];
    FILE* file;
    int code;
    if (dir == NULL || strlen(dir) + 32 > sizeof path)
        return -1;
    snprintf(path, sizeof path, "%s/qor-SurfaceMesh.unv", dir);
    remove(path);
    code = __real_qorMeshFaces(count, faceIds);
    if (code != 0)
        return code;
    file = fopen(path, "r");
    if (file == NULL) {
        fprintf(stderr, "no surface mesh file %s after the request\n", path);
        return -1;
    }
    fclose(file);
    return 0;
}
