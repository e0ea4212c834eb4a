#pragma once
// The encrypted holder of the points ledger (its specialization lives with the ledger).
#include "src/database/ExtractPoints.h"
