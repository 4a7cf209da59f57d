// The test binaries' precompiled headers: the program's set, GoogleTest and
// the value printers every test file gets.
#pragma once
#include "precompiled.h"
#ifdef __cplusplus
#include <gtest/gtest.h>

#include "support/printers.h"
#endif
