#pragma once
// The part of the interrupt handling both platforms share.
#include "cli/interrupt.h"

// Waits for the output to be free, does the cleanup and calls `end`, which ends the process.
void EndInterrupted(void (*end)(int code));
