#include "qorRegionContourLoop.h"

int debugPointLabelCounter = 1000;
