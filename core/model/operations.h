// The small shared operations that nearly every command calls, in one include: each part
// has a header of its own.
#pragma once

#include "core/model/broadcasters.h"
#include "core/model/edits.h"
#include "core/model/navigator.h"
#include "core/model/plaintext.h"
