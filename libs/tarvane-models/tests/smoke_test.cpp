/*
 * Passes once the models header compiles and the test binary runs.
 */
#include <gtest/gtest.h>

#include "tarvane/models/models.hpp"

TEST(Smoke, Builds) { SUCCEED(); }
