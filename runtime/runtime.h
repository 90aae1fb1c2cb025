#pragma once
// The run time both programs are built on.
#include "runtime/beep.h"
#include "runtime/dos_call.h"
#include "runtime/environment.h"
#include "runtime/far_heap.h"
#include "runtime/handlers.h"
#include "runtime/keyboard.h"
#include "runtime/program.h"
#include "runtime/search.h"
#include "runtime/strings.h"
