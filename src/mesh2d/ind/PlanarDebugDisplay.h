// Debug display of the planar meshers through the host's debug interface.
// Nothing is drawn or asked without a debug interface with its display on.
#ifndef QOR_PLANAR_DEBUG_DISPLAY_H
#define QOR_PLANAR_DEBUG_DISPLAY_H

#include <cstdio>
#include <vector>

#include "Mesh2DRecords.h"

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
// ends quietly when the drawing fails.  Unless forced (1) or told to show
// unasked, it first asks "Click any key to exit display": yes draws, no
// skips this display only, another answer draws this and later ones unasked.
// Without points nothing is asked or drawn.
void displayPoints2D(int n, const int* ids, const double* u, const double* v, int colour, int forced);

// Shows each loop's points through displayPoints2D in colour 10, labelled
// with the loop's ids: loopIds holds each loop's ids, loopPoints the parallel
// lists of (u, v) pairs; a loop shows as many points as it has both.
void displayLoops2D(const std::vector<std::vector<int>>& loopIds, const std::vector<std::vector<double>>& loopPoints);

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

// Mesh displays, one element displays, label offsets, the element display
// switch and the paving log.  Process-wide state, meshing thread only.

// Shows a planar mesh (node ids shifted by the node label offset, element ids
// by the element label offset) after "Display paved elements?": yes shows it
// and asks again next time, no shows no mesh until the prompts are reset,
// another answer shows it and later ones unasked.  The lists are not changed.
void displayMesh2D(const std::vector<Mesh2DElement>& elements, const std::vector<Mesh2DNode>& nodes);

// The current mesh of a context, with its own ids, after "Display elements?"
// (the same remembered answer as displayMesh2D).
void displayContextMesh2D(const Mesh2DContext* context);

// One element: its node ids and (u, v) points as pairs.  Prompt mode 0 or
// less, or 2, asks "Display Quad?" ("Display Tria?") first; no skips it.
// Colour 0 or less draws the element, a positive colour its outline.
void displayQuad2D(int elementId, const int* nodeIds, const double* points, int colour, int promptMode);
void displayTria2D(int elementId, const int* nodeIds, const double* points, int colour, int promptMode);

// Label offsets of displayMesh2D (50000 for nodes, 10000 for elements at start).
void setDisplayLabelOffsets(int nodeOffset, int elementOffset);

// The mesh and point prompts back to not asked, so each face asks afresh.
void resetPointDisplayPrompt();

// While not 0 the paver draws each element it creates.
int getElementDisplaySwitch();
void setElementDisplaySwitch(int value);

// When enable is positive, writes "pass.log" in the report directory: n,
// then u, v and w of each node, one number a line.  Without a report
// directory, or when the file cannot be opened, nothing is written.
void writePavingLog(int enable, int n, const double* u, const double* v, const double* w);

// The paving log's file while it is written (null otherwise).
std::FILE* getPavingLogFile();
void setPavingLogFile(std::FILE* file);

#endif
