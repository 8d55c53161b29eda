// Whole conversions in memory, with the reader, the writer and the settings that the input's header chooses.

#pragma once

#include <string>

#include "base/status.h"
#include "platform/bytes.h"

namespace qv {

struct FuzzedConversion {
    std::string sourceKey;
    std::string destinationKey;
    std::string settings;  // Blank-separated KEY=VALUE pairs.
    Bytes file;
};

// `keys` are those of one row of the reader table; the first stands in for any other that the header names.
FuzzedConversion DecodeConversion(std::string_view keys, Bytes input);

// A picture of very many pixels is cancelled after its first bands, and a drawing of very many operators after its
// first ones. Any other runs to its end, however long it takes.
Status RunConversion(const FuzzedConversion& conversion);

}  // namespace qv
