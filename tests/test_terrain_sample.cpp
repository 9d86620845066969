// Tests of the terrain: sample.
#include <gtest/gtest.h>

#include "terrain.h"
