#pragma once
// Sessions: each pt names its swap files with a name part of its own, PELMAnnn (nnn from 000
// on, the first whose lock it could create new), so that any number of sessions share a swap
// directory and none ever opens, overwrites or deletes another's files. The lock, PELMAnnn.SW0,
// is created new before the kernel makes the others and holds the owner's record (the host's
// process id, its start time, the boot and the user) and where the session's swap image comes
// from (its region and data segments, the layout of its records). A lock whose owner no longer
// runs was left by a session that ended without warning (killed, or the machine went down):
// its files are never reused; the unsaved text of a swap image it left becomes recovery
// copies (model/image_recovery), and then its files go; an image that cannot be read so
// (another version's, a damaged one) or whose copies the disk does not take is kept and named
// at each start until the user removes it; a dead session with no image has its files
// removed. A file in the way of a new
// session's names that no lock of the user's accounts for (a link, another user's file) is
// left as it is, said so, and the next name part taken.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The name part of a session's swap files: "PELMA" and three digits or capitals.
inline constexpr size_t kSessionNameLength = 8;

using PrintPiecesFn = void (*)(std::initializer_list<const char*> pieces);

// At start-up, before going resident: the swap directory's sessions are looked at (dead ones
// recovered, named or cleared), and a name part claimed, into the loop state's session (for
// the kernel); its lock says that the image will be the region from regionSeg on.
// False when the swap directory takes no lock; the kernel then uses its own name part (and
// finds the directory takes no swap file either).
bool ClaimSession(PrintPiecesFn printLine, uint16_t regionSeg);
// The lock goes when pt does not go resident after all (the kernel removes it otherwise).
void ReleaseSession();

// The owner record a lock's bytes hold: the line behind its first line, "PT session", when
// that is printable ASCII (out holds kOwnerRecordBytes). Its length, 0 when there is none.
size_t SessionOwner(const uint8_t* bytes, size_t n, char* out);
