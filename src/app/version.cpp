#include "app/version.h"

const char kProgramTitle[] = "Lumora V2.0";
