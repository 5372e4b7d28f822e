// Diagnostics of the stage layer go to the platform log under one tag.
#pragma once

namespace stage {

// printf-style; a warning line under the tag "stage".
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace stage
