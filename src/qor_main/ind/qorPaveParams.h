// One process-wide block of pass-control parameters that the planar
// generators, the paver, the decomposition mesher and the boundary seeder
// hand to each other while one face is generated: an initialised flag, a
// switch and three kinds of eight values each (value 1 pass enabled, value 2
// iteration count, values 6 to 8 read by the paver).
#ifndef QOR_PAVE_PARAMS_H
#define QOR_PAVE_PARAMS_H

namespace qorPaveParams {

// All 26 values to 0, the initialised flag included.
void clear();
// Install a default set, only while the block is not initialised.
void setDefaults();
void setDefaultsAlt();
// Values 1 to 7 of a kind: 0 keeps a value, a negative value stores 0.
void set(int kind, int v1, int v2, int v3, int v4, int v5, int v6, int v7);
// Value 8 of a kind, stored unchanged.
void setValueH(int kind, int value);
void setSwitch(int value);
int getSwitch();

// Per-kind getters; 0 for a kind other than 1, 2 or 3.
int isPassEnabled(int kind);
int getPassIterations(int kind);
int getValueF(int kind);
int getValueG(int kind);
int getValueH(int kind);

}  // namespace qorPaveParams

#endif
