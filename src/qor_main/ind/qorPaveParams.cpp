/*
 * Holds one block of integers for the whole process, three kinds of eight values, which callers
 * fill and read through free functions. A default set goes in only while the block is marked
 * uninitialised, so clear must run before another set can take effect. Single values are changed
 * after that, since an install overwrites all of them.
 */
#include "qorPaveParams.h"

#include <cstring>

namespace {

struct PaveParamBlock {
    int iInitialised;
    int iSwitch;
    int aiValues[3][8];
};

PaveParamBlock g_zBlock = {};

// Kinds count from 1 but rows from 0; null for another kind is what makes setters do nothing and
// getters return 0.
int* kindValues(int kind)
{
    return (kind >= 1 && kind <= 3) ? g_zBlock.aiValues[kind - 1] : nullptr;
}

int valueOf(int kind, int index)
{
    const int* piValues = kindValues(kind);
    return piValues != nullptr ? piValues[index] : 0;
}

// The first set wins: setDefaultsAlt after setDefaults changes nothing. Installing also zeroes the
// switch, so setSwitch belongs after it.
void install(const int (&values)[3][8])
{
    if (g_zBlock.iInitialised != 0) {
        return;
    }
    std::memcpy(g_zBlock.aiValues, values, sizeof g_zBlock.aiValues);
    g_zBlock.iSwitch = 0;
    g_zBlock.iInitialised = 1;
}

}  // namespace

namespace qorPaveParams {

void clear() { g_zBlock = PaveParamBlock{}; }

void setDefaults()
{
    static const int s_aiValues[3][8] = {
        {1, 2, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0},
        {1, 50, 0, 0, 0, 1, 0, 1},
    };
    install(s_aiValues);
}

void setDefaultsAlt()
{
    static const int s_aiValues[3][8] = {
        {1, 2, 0, 0, 0, 0, 0, 0},
        {1, 50, 0, 0, 0, 0, 0, 0},
        {1, 50, 0, 0, 0, 0, 0, 0},
    };
    install(s_aiValues);
}

void set(int kind, int v1, int v2, int v3, int v4, int v5, int v6, int v7)
{
    int* piValues = kindValues(kind);
    if (piValues == nullptr) {
        return;
    }
    const int aiGiven[7] = {v1, v2, v3, v4, v5, v6, v7};
    for (int i = 0; i < 7; ++i) {
        // After setDefaults, set(3, 0, -1, 0, 0, 0, 0, 0) keeps the 1 and turns the 50 into 0.
        if (aiGiven[i] != 0) {
            piValues[i] = aiGiven[i] < 0 ? 0 : aiGiven[i];
        }
    }
}

void setValueH(int kind, int value)
{
    int* piValues = kindValues(kind);
    if (piValues != nullptr) {
        piValues[7] = value;
    }
}

void setSwitch(int value) { g_zBlock.iSwitch = value; }
int getSwitch() { return g_zBlock.iSwitch; }

int isPassEnabled(int kind) { return valueOf(kind, 0); }
int getPassIterations(int kind) { return valueOf(kind, 1); }
int getValueF(int kind) { return valueOf(kind, 5); }
int getValueG(int kind) { return valueOf(kind, 6); }
int getValueH(int kind) { return valueOf(kind, 7); }

}  // namespace qorPaveParams
