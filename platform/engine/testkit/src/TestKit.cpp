#include "engine/testkit/TestKit.h"
