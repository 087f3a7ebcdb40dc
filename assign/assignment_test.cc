#include "assign/assignment.h"

#include <gtest/gtest.h>
