#pragma once
// The encrypted holder of the points ledger.
#include "src/database/ExtractPoints.h"
#include "src/storage/EncryptObject.h"
