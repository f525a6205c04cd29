// How long the tool waits for each bus lock before a reading is not taken.
#pragma once

// ms: longer than any whole command of the main dialog holds the SMBus (its longest, a
// memory or chipset choice, 380 ms), with room for the waits of a busy machine to run long.
constexpr unsigned long kToolLockWaitMs = 2000;
