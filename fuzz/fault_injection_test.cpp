#include <gtest/gtest.h>
TEST(FaultInjection, Placeholder) {}
