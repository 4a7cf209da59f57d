// The test binaries' precompiled headers: the program's set and GoogleTest.
#pragma once
#include "precompiled.h"
#ifdef __cplusplus
#include <gtest/gtest.h>
#endif
