#pragma once

#include "bulletin/calendar.h"

namespace anscbbs {

// Today in the local time zone.
Date local_today();

}  // namespace anscbbs
