#include "platform/dos/drive_map.h"

namespace dos {
DriveMap defaultDriveMap() { return DriveMap{}; }
}  // namespace dos
