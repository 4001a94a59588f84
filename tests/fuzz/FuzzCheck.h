// FuzzCheck.h — what the fuzz targets share: a property that fails stops the run with the reason.
//
// A target checks properties of what it was given, not only that nothing crashed; a broken one aborts, so
// libFuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define ZEL_FUZZ_CHECK(condition)                                                                            \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
