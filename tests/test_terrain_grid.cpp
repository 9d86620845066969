// Tests of the terrain: grid.
#include <gtest/gtest.h>

#include "terrain.h"
