// Debug display of the planar meshers through the host's debug interface.
// Nothing is drawn or asked without a debug interface with its display on.
#ifndef QOR_PLANAR_DEBUG_DISPLAY_H
#define QOR_PLANAR_DEBUG_DISPLAY_H

struct Mesh2DContext;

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

// Shows an element of the context when it is stored, after asking "Display
// element generation?": yes shows it and asks again for the next one, no
// shows none until the prompts are reset, another answer shows it and every
// later one unasked.  An element with a node missing from the context's
// index is not drawn.
void displayElement2D(Mesh2DContext* context, int elementId, int nodeCount, const int* nodeIds);

// Hands n labelled (u, v) points (2 per point) to the host's point display.
void displayPointSet2D(int firstId, int secondId, int n, const int* ids, const double* points);

// Before each face: the element prompt back to its start, contours drawn
// unasked again.
void resetDebugDisplayPrompts();

// Sets the contour prompt state: 0 draw the next unasked, 2 draw unasked,
// -1 never, any other value ask first.
void setDebugDisplayState(int state);

#endif
