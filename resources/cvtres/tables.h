// The tables that make up CVT.RES. Each family adds its own entries.

#pragma once

#include <initializer_list>
#include <map>

#include "platform/bytes.h"

namespace qv {

using ResourceTables = std::map<std::uint16_t, ByteVector>;

// An entry of 16-bit words, low byte first.
ByteVector Words(std::span<const int> words);

void AddCadTables(ResourceTables& tables);

void AddCcittTables(ResourceTables& tables);
void AddMetafileTables(ResourceTables& tables);

void AddPalettes(ResourceTables& tables);

void AddLinePatterns(ResourceTables& tables);

}  // namespace qv
