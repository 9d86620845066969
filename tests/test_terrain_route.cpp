// Tests of the terrain: route.
#include <gtest/gtest.h>

#include "terrain.h"
