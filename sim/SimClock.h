// Time for the simulated board: any millisecond clock. Tests give it a virtual clock
// (tests/support/VirtualClock.h: waits advance it, nothing sleeps); the simulated-board
// program and the console tool give it the machine's (platform/TickClock.h).
#pragma once
#include "platform/TickClock.h"
