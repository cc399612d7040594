// Debug display of the planar meshers through the host's debug interface.
// Nothing is drawn or asked without a debug interface with its display on.
#ifndef QOR_PLANAR_DEBUG_DISPLAY_H
#define QOR_PLANAR_DEBUG_DISPLAY_H

// Draws the closed loop of n (u, v) points numbered 1..n and pauses with a
// question (its answer is not used).
void displayLoop2D(int n, const double* u, const double* v);

// Writes the closed loop of n (u, v) points to the universal file of that
// name in the report directory: nodes 1..n and n segments, the last closing
// to node 1.
void writeLoopUnv(int n, const double* u, const double* v, const char* path);

// Draws a region contour of n numbered (u, v) points as a polyline.  The
// first contour is drawn without asking; later ones after "Display mesh
// countours ?": yes draws, no stops all further contours, another answer
// skips this one and draws the later ones unasked.  shown (optional) is 1
// when the contour counts as shown, 0 when it was refused or failed; it is
// left alone while contours are off or without a display.
void displayMeshContours2D(int n, const int* ids, const double* u, const double* v, const void* unused, int* shown);

// Draws n (u, v) points with their labels joined as a loop in the colour;
// ends quietly when the drawing fails.  forced is not used.
void displayPoints2D(int n, const int* ids, const double* u, const double* v, int colour, int forced);

#endif
