// Whether the faces of a hex sweep may be smoothed together after they were
// map meshed.
#pragma once

class IMeshFace;

// True when every face can take the sweep smoothing: it exists, carries a
// mesh of its own and does not keep a frozen one (a frozen mesh is the
// host's and never moves).  An empty list does not qualify.
bool qualifiesForSweepSmoothing(int count, IMeshFace** faces);
