// The frozen-state word of a mesh face: 0 not frozen, 1 frozen, -1 not asked
// yet, and the temporary overrides below.  Each transition only starts from
// the state it overrides and only returns to it, so nested callers cannot
// undo each other's override.
#ifndef QORFACEFROZENSTATE_H
#define QORFACEFROZENSTATE_H

namespace qorFaceFrozenState {

constexpr int kSuspendedOff = -2;
constexpr int kSuspendedOn = -3;
constexpr int kHeldOff = -4;
constexpr int kTreatedOn = -5;
constexpr int kTreatedOnB = -6;

// Answers the state before.
inline int suspend(int& state)
{
    const int before = state;
    if (before == 0)
        state = kSuspendedOff;
    else if (before == 1)
        state = kSuspendedOn;
    return before;
}

inline int resume(int& state)
{
    const int before = state;
    if (before == kSuspendedOff)
        state = 0;
    else if (before == kSuspendedOn)
        state = 1;
    return before;
}

// Sets `to` when the state is `from`.
inline void move(int& state, int from, int to)
{
    if (state == from)
        state = to;
}

inline bool isOverridden(int state)
{
    return state == kTreatedOn || state == kHeldOff || state == kSuspendedOn || state == kSuspendedOff;
}

// Mark 1 sets the visit mark once (answering 1, then 0); other marks read it.
inline int markVisited(int& visitMark, int mark)
{
    if (mark != 1)
        return visitMark;
    if (visitMark != 0)
        return 0;
    visitMark = 1;
    return 1;
}

}  // namespace qorFaceFrozenState

#endif
