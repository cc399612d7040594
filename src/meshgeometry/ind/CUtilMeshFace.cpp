#include "CUtilMeshFace.h"
