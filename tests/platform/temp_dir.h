// The temporary-directory helpers moved to tests/support; this name stays for the tests that
// still include it.
#pragma once

#include "tests/support/temp_dir.h"
