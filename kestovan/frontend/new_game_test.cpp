#include <gtest/gtest.h>

#include "kestovan/frontend/test_support.h"
