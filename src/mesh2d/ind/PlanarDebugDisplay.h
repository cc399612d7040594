// Debug display of the planar meshers through the host's debug interface.
// Nothing is drawn or asked without a debug interface with its display on.
#ifndef QOR_PLANAR_DEBUG_DISPLAY_H
#define QOR_PLANAR_DEBUG_DISPLAY_H

// Draws the closed loop of n (u, v) points numbered 1..n and pauses with a
// question (its answer is not used).
void displayLoop2D(int n, const double* u, const double* v);

#endif
