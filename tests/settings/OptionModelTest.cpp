#include "settings/OptionModel.h"
#include <gtest/gtest.h>
TEST(Placeholder, Builds) {}
