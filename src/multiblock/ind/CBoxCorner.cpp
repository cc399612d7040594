/*
 * Clears the link on destruction; what it points to is not released.
 */
#include "CBoxCorner.h"

CBoxCorner::~CBoxCorner() { m_pzLink = nullptr; }
