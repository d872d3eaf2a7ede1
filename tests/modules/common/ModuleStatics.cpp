/*
 * Counts calls in a file-local integer and returns the new total.
 */
#include "ModuleStatics.h"

namespace testmodules {

namespace {
int plainCount = 0;
}

int ModuleStatics::bumpPlain() { return ++plainCount; }

}  // namespace testmodules
