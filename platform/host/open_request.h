#pragma once
// What `pt --open FILE...` and `pt --wait FILE...` send the resident pt over its socket, and
// what it answers. The caller writes one request and shuts its side for writing; the
// resident pt reads at most kMaxRequestBytes, answers once and closes.
//
// Request: "PTo1", the kind (1 open, 2 wait), the number of names (16 bits, little-endian),
// then the caller's working directory and each name, each as a 16-bit length and its bytes.
// Answer: "PTr1", the outcome (OpenOutcome), a 16-bit length and the message.
// Names are data: any byte but NUL, as a user could type them; nothing of them is run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxOpenNames = 32;
inline constexpr size_t kMaxOpenNameBytes = 4095;  // a host path (PATH_MAX less its NUL)
inline constexpr size_t kMaxRequestBytes = 4 + 1 + 2 + (kMaxOpenNames + 1) * (2 + kMaxOpenNameBytes);
inline constexpr size_t kMaxAnswerMessage = 1024;
inline constexpr size_t kMaxAnswerBytes = 4 + 1 + 2 + kMaxAnswerMessage;

enum class OpenKind : uint8_t { kOpen = 1, kWait = 2 };

struct OpenRequest {
  OpenKind kind = OpenKind::kOpen;
  std::string directory;           // absolute: where relative names are from
  std::vector<std::string> names;  // one or more, none empty
};

// 0: done (the files are in the editor; for --wait, the user has left them); 1: a file could
// not be loaded (the message says why); 2: the request was refused.
enum class OpenOutcome : uint8_t { kDone = 0, kNotLoaded = 1, kRefused = 2 };

struct OpenAnswer {
  OpenOutcome outcome = OpenOutcome::kDone;
  std::string message;
};

// The bytes of a request; false (with a message) for one the reader would refuse.
bool encodeOpenRequest(const OpenRequest& request, std::string& bytes, std::string& error);
// A whole request as read; false with the reason for anything not framed exactly so: a bad
// kind or magic, no names or too many, an empty or too long field, a NUL in one, a relative
// directory, bytes missing or left over.
bool parseOpenRequest(std::string_view bytes, OpenRequest& request, std::string& error);

std::string encodeOpenAnswer(const OpenAnswer& answer);
bool parseOpenAnswer(std::string_view bytes, OpenAnswer& answer);
