// The function that both filters export.

#include "filters/common/exports.h"

#include "filters/common/dde_client.h"

intptr_t DDEWINDOWPROC(uint32_t window, uint16_t message, uintptr_t wParam, intptr_t lParam) {
    // In this form, a DDE message names its sender in wParam.
    const auto sender = static_cast<qv::WindowHandle>(wParam);
    return qv::DdeClientProcedure({qv::WindowHandle{window}, qv::Msg{message}, wParam, lParam, sender});
}
