#pragma once
// One message each way over a connection of the resident pt's socket: the sender writes it
// whole and shuts its side for writing, so the end of the stream ends the message.
#include <cstddef>
#include <string>
#include <string_view>

// False when the other end is gone before all of it went (no SIGPIPE).
bool sendMessage(int fd, std::string_view bytes);
// Reads to the end of the stream: false when more than max bytes come, the stream fails, or
// timeoutMs (-1: no limit) passes first.
bool receiveMessage(int fd, size_t max, int timeoutMs, std::string& bytes);
