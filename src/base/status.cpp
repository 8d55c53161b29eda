// Error numbers and their texts.

#include "base/status.h"

#include <cerrno>
#include <cstdlib>

#include "platform/string_table.h"

namespace qv {

Status OpenError(int systemError) {
    constexpr int kFirstOpenError = -200;
    if (systemError == EROFS || systemError == EPERM)
        return Status::AccessDenied;
    if (systemError == EDQUOT)
        return Status::DiskFull;
    if (systemError == ENAMETOOLONG)
        return Status::PathTooLong;
    // Above ERANGE the host's numbers no longer agree with those of the messages.
    if (systemError <= 0 || systemError > ERANGE)
        return Status::OpenFailed;
    return static_cast<Status>(kFirstOpenError - systemError);
}

std::string StatusText(Status status) {
    return std::string{LoadString(std::abs(static_cast<int>(status)))};
}

std::string WarningText(Warning warning) {
    return std::string{LoadString(static_cast<int>(warning))};
}

}  // namespace qv
