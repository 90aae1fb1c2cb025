#pragma once
// The settings of the hosted PC, taken from the environment at start.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/bios/bios.h"
#include "platform/dos/dos.h"

struct PcSettings {
  bios::BiosConfig bios;
  dos::DosConfig dos;
  uint32_t emsKb = 0;  // 0: no EMS driver
  uint32_t xmsKb = 0;  // 0: no XMS driver
};

// Fills out from PT_DRIVES, PT_ADAPTER, PT_EMS_KB, PT_XMS_KB, PT_PRN and PT_DOS_VERSION; a
// variable that is not set (or empty) gives its default, fields without a variable are kept.
// False, with a message that names the variable and what it accepts, on an invalid value;
// out is then unchanged.
bool loadSettings(PcSettings& out, std::string& error);

// The same over another source of variables: lookup gives a value or nullptr.
using SettingLookup = std::function<const char*(const char* name)>;
bool loadSettings(PcSettings& out, std::string& error, const SettingLookup& lookup);

inline constexpr uint32_t kDefaultEmsKb = 4096;
inline constexpr uint32_t kDefaultXmsKb = 8192;
inline constexpr uint32_t kMaxEmsKb = 32768;
inline constexpr uint32_t kMaxXmsKb = 65536;
