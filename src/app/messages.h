// The program's own window messages and commands. Those that clients use are in platform/engine_protocol.h.

#pragma once

#include "platform/window/message.h"

namespace qv {

// To the progress dialog.
constexpr Msg kUmJobResult{1025};  // lParam is the Status of a document operation.
constexpr Msg kUmPercent{1054};

// To the frame and, with `text` as a new line, to the progress dialog.
constexpr Msg kUmStatusChanged{1027};

// To the frame.
constexpr Msg kUmDocOpened{1026};    // `text` names the Document.
constexpr Msg kUmRunArgs{1034};      // Runs the command lines that are waiting.
constexpr Msg kUmCommandLine{1035};  // `text` is a second start's directory and arguments.
constexpr Msg kUmJobDone{1055};
constexpr Msg kUmCancelJob{2020};
constexpr Msg kUmCancelLine{2030};  // The sender withdraws its command line.

// To a second start.
constexpr Msg kUmLineStarted{2031};
constexpr Msg kUmLineText{2032};
constexpr Msg kUmLineDone{2033};   // wParam is the exit status.
constexpr Msg kUmLineWaits{2034};  // The engine is busy, and runs the line later.

constexpr WParam kOpenCommand = 100;
constexpr WParam kSaveCommand = 101;
constexpr WParam kSaveAsCommand = 102;
constexpr WParam kCloseCommand = 103;
constexpr WParam kConvertCommand = 105;

}  // namespace qv
