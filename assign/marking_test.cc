#include "assign/marking.h"

#include <gtest/gtest.h>

TEST(Marking, Placeholder) {}
