/*
 * Packs a request to open files, and the answer to it, into flat byte strings and unpacks them
 * again, checking lengths as it reads. Both start with a magic and one byte of kind or outcome;
 * text follows as fields with a 16-bit length in front. Request encoding and parsing share
 * fieldProblem and the name limit, so a change to the layout must be made on both sides.
 */
#include "platform/host/open_request.h"

namespace {

constexpr char kRequestMagic[] = "PTo1";
constexpr char kAnswerMagic[] = "PTr1";
// Leaves out the NUL that ends each array.
constexpr size_t kMagicBytes = 4;

// Low byte first: 300 goes out as 2Ch 01h. Bits above the sixteenth are dropped, so sizes must be
// bounded beforehand.
void putWord(std::string& out, size_t value) {
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}

void putField(std::string& out, std::string_view field) {
  putWord(out, field.size());
  out.append(field);
}

// Reads the bytes in order; any read past the end fails, and so does every read after it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool take(size_t n, std::string_view& out) {
    // at_ never passes the size, so this subtraction cannot wrap, while at_ + n could for a huge
    // n.
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  bool byte(uint8_t& out) {
    std::string_view b;
    if (!take(1, b)) return false;
    out = uint8_t(b[0]);
    return true;
  }
  bool word(size_t& out) {
    std::string_view b;
    if (!take(2, b)) return false;
    // The casts to uint8_t keep a byte of 80h or more from being sign-extended where char is
    // signed.
    out = size_t(uint8_t(b[0])) | size_t(uint8_t(b[1])) << 8;
    return true;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// A field of a request: 1 to kMaxOpenNameBytes bytes, none of them NUL.
const char* fieldProblem(std::string_view field) {
  if (field.empty()) return "an empty name";
  if (field.size() > kMaxOpenNameBytes) return "a name longer than a path can be";
  if (field.find('\0') != std::string_view::npos) return "a name with a NUL byte";
  return nullptr;
}

}  // namespace

// Directory "/a" with the one name "b" takes 14 bytes: magic 4, kind 1, count 2, then 2+2 and 2+1
// for the fields. On failure bytes is left empty and error says why.
bool encodeOpenRequest(const OpenRequest& request, std::string& bytes, std::string& error) {
  bytes.clear();
  if (request.names.empty()) {
    error = "no file named";
    return false;
  }
  if (request.names.size() > kMaxOpenNames) {
    error = "at most " + std::to_string(kMaxOpenNames) + " files at once";
    return false;
  }
  if (const char* problem = fieldProblem(request.directory)) {
    error = std::string("the working directory is ") + problem;
    return false;
  }
  bytes.append(kRequestMagic, kMagicBytes);
  bytes += char(request.kind);
  putWord(bytes, request.names.size());
  putField(bytes, request.directory);
  for (const std::string& name : request.names) {
    if (const char* problem = fieldProblem(name)) {
      error = std::string(problem) + ": \"" + name + "\"";
      bytes.clear();
      return false;
    }
    putField(bytes, name);
  }
  return true;
}

namespace {

bool parseInto(std::string_view bytes, OpenRequest& request, std::string& error) {
  Reader in(bytes);
  std::string_view magic;
  uint8_t kind = 0;
  size_t count = 0;
  if (bytes.size() > kMaxRequestBytes) {
    error = "request too long";
    return false;
  }
  if (!in.take(kMagicBytes, magic) || magic != std::string_view(kRequestMagic, kMagicBytes)) {
    error = "not a request of this pt";
    return false;
  }
  // The raw byte is compared before the cast below, so request.kind only ever holds one of these
  // two values.
  if (!in.byte(kind) || (kind != uint8_t(OpenKind::kOpen) && kind != uint8_t(OpenKind::kWait))) {
    error = "unknown kind of request";
    return false;
  }
  if (!in.word(count) || count == 0 || count > kMaxOpenNames) {
    error = "no names, or too many";
    return false;
  }
  request.kind = OpenKind(kind);
  // One round more than count, because field 0 is the directory: with two names, i runs 0, 1, 2.
  for (size_t i = 0; i <= count; ++i) {
    size_t length = 0;
    std::string_view field;
    if (!in.word(length) || !in.take(length, field)) {
      error = "request cut short";
      return false;
    }
    if (const char* problem = fieldProblem(field)) {
      error = problem;
      return false;
    }
    if (i == 0) {
      // fieldProblem has turned away an empty field, so field[0] exists.
      if (field[0] != '/') {
        error = "the working directory is not absolute";
        return false;
      }
      request.directory = std::string(field);
    } else {
      request.names.emplace_back(field);
    }
  }
  if (!in.atEnd()) {
    error = "bytes after the request";
    return false;
  }
  return true;
}

}  // namespace

bool parseOpenRequest(std::string_view bytes, OpenRequest& request, std::string& error) {
  // Parsing fills a local, so a request that fails halfway leaves the caller with a default one,
  // not some of its names.
  OpenRequest read;
  bool ok = parseInto(bytes, read, error);
  request = ok ? std::move(read) : OpenRequest();
  return ok;
}

std::string encodeOpenAnswer(const OpenAnswer& answer) {
  std::string bytes(kAnswerMagic, kMagicBytes);
  bytes += char(answer.outcome);
  std::string_view message(answer.message);
  // A longer message is cut, since parseOpenAnswer refuses a length above this limit.
  putField(bytes, message.substr(0, kMaxAnswerMessage));
  return bytes;
}

bool parseOpenAnswer(std::string_view bytes, OpenAnswer& answer) {
  answer = OpenAnswer();
  Reader in(bytes);
  std::string_view magic, message;
  uint8_t outcome = 0;
  size_t length = 0;
  if (!in.take(kMagicBytes, magic) || magic != std::string_view(kAnswerMagic, kMagicBytes)) return false;
  // An outcome numbered above kRefused would be refused here.
  if (!in.byte(outcome) || outcome > uint8_t(OpenOutcome::kRefused)) return false;
  // The message must end exactly where the bytes do; an empty one makes an answer of 7 bytes.
  if (!in.word(length) || length > kMaxAnswerMessage || !in.take(length, message) || !in.atEnd()) return false;
  answer.outcome = OpenOutcome(outcome);
  answer.message = std::string(message);
  return true;
}
