// What the program tells about itself and the machine.

#pragma once

#include <string>

namespace qv {

// In the order and with the separator that WIN.INI asks for. Empty when the program's file cannot be examined.
std::string ProgramFileDate();

// The share of the machine's memory that is free.
int FreeResourcesPercent();

}  // namespace qv
