// What other processes can tell a resident engine. Each input meets a fresh engine, and stays in a scratch directory.

#pragma once

#include "platform/bytes.h"

namespace qv {

// Each line is an item that is requested.
void FuzzDdeItems(Bytes input);

// The packets of one connection.
void FuzzSocket(Bytes input);

}  // namespace qv
