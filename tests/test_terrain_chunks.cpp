// Tests of the terrain: chunks.
#include <gtest/gtest.h>

#include "terrain.h"
