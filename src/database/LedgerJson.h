#pragma once
// The ledger's JSON text, written and read without building a JSON tree (declared with the ledger,
// whose holder uses it): an award decrypts and encrypts the whole ledger, so this text is on the
// frame's path. The text is ordinary JSON with the members the general serializer writes; the
// reader takes any JSON, falling back to the general parser beyond the plain shape it writes.
#include "src/database/ExtractPoints.h"
