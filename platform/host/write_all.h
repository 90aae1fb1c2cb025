#pragma once
// Writes all the bytes to a descriptor, waiting while it is full, unless it is gone (the
// bytes then have nowhere to go). Async-signal-safe.
#include <cstddef>

void writeAll(int fd, const void* bytes, size_t n);
