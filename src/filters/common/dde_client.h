// The DDE client through which both filters have the engine do their work.

#pragma once

#include <functional>
#include <string>

#include "platform/memory_metafile.h"
#include "platform/window/message.h"

namespace qv {

// Each is a message to the client's window.
enum class FilterRequest : std::uint16_t {
    SetDestOptions = 1025,
    SetSourceOptions,
    ImportForFilter,
    Convert,
    Browser,
    CorelImport,
};

// When the engine shows its option dialogs.
enum class OptionsMode : std::uint8_t { Always = 2, UnlessHidden = 3 };

struct FilterState {
    OptionsMode optionsMode = OptionsMode::Always;
    std::function<bool(int percent)> onProgress{};  // Answers false to cancel.

    std::string sourcePath{};
    std::string sourceType{};
    std::string destType{};
    std::string outputPath{};

    // What ImportForFilter has delivered.
    MetafileHandle metafile{};
    long width = 0;
    long height = 0;
};

// One short conversation with the engine, which is started if none answers. False when the engine
// refuses, fails or dies, and when the host cancels. A Browser request replaces the source.
bool DdeClientRequest(FilterState& state, FilterRequest request);

// Has the engine show the source's options, then the destination's.
bool RequestOptions(FilterState& state);

// The procedure of the client's window.
LResult DdeClientProcedure(const Message& message);

}  // namespace qv
