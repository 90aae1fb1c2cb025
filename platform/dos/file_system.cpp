#include "platform/dos/file_system.h"

namespace dos {

FileSystem::FileSystem(Dos& dos) : dos_(dos) {}
FileSystem::~FileSystem() = default;

}  // namespace dos

namespace dos {
void FileSystem::install() {}
}  // namespace dos
