#pragma once
// The text library: cultures, composite formatting, numbers, dates and time spans.
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "engine/text/Format.h"
#include "engine/text/FormatError.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/TimeSpan.h"
