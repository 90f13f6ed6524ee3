#include "draughts/perft.h"
#include <gtest/gtest.h>
