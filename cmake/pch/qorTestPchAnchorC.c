/* Compiled only to carry the test programs' precompiled header for C. */
