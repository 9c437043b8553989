#include "app/cli/StandardStreams.h"

void UseBinaryStandardStreams() {}
