/*
 * Builds two small fixed families over one square; the imprint one starts as a copy of the plain
 * one and replaces its id, flag and elements.
 */
#include "ReferenceNodeLoopFamilies.h"

namespace qorhost {

ReferenceNodeLoopFamily ReferenceNodeLoopFamily::squareWithCentre(double scaleFactor)
{
    ReferenceNodeLoopFamily f;
    f.id = 7;
    f.loopCounts = {4};
    f.loopIds = {1, 2, 3, 4};
    f.loopPoints = {0.0, 0.0, 0.0, 4.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0, 4.0, 0.0};
    f.interior = {{2.0, 2.0, 0.0}};
    // The modulo closes the fan: k = 3 gives {4, 3, 0}.
    for (int k = 0; k < 4; ++k)
        f.elements.push_back({4, k, (k + 1) % 4});
    f.scaleFactor = scaleFactor;
    return f;
}

ReferenceNodeLoopFamily ReferenceNodeLoopFamily::imprintSquareWithQuad()
{
    ReferenceNodeLoopFamily f = squareWithCentre(1.0);
    f.id = 8;
    f.imprint = true;
    f.elements = {{4, 0, 1}, {4, 3, 0}, {4, 1, 2, 3}};
    return f;
}

}  // namespace qorhost
