// The cleaner's switches that latch during one meshing operation.
#ifndef QOR_CLEANER_SWITCHES_H
#define QOR_CLEANER_SWITCHES_H

// Puts the triangle cleaner's and the quadrilateral driver's switches back to
// their initial values (face switches 1, host patch seen 0); run at the start
// of every meshing operation so one request's face option does not change a
// later request's mesh.
void qorCleanerResetSwitches();

#endif
