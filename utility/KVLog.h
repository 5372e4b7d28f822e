// The four logging functions: printf-style, one line each to the Android log under "Korvane Native".
#pragma once

namespace korvane::utility {

constexpr const char* kLogTag = "Korvane Native";

int kvdebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kvlog(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kvwarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
int kverror(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace korvane::utility
