// The date of the program's file, and the free share of memory.

#include "platform/program_facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "platform/home.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "platform/text.h"

namespace qv {
namespace {

// Gives the date of the program's file as text, and the percentage of memory that is free. For the
// date, the file's modification time is turned into local time, InOrder arranges its parts as the
// profile's iDate asks, and ProgramFileDate joins them with the profile's separator.
enum class DateOrder { MonthFirst, DayFirst, YearFirst };

std::array<int, 3> InOrder(const std::tm& date, DateOrder order) {
    constexpr int kFirstYear = 1900;
    const int year = date.tm_year + kFirstYear;
    const int month = date.tm_mon + 1;
    switch (order) {
    case DateOrder::DayFirst: return {date.tm_mday, month, year};
    case DateOrder::YearFirst: return {year, month, date.tm_mday};
    // Zero, and any number in iDate that names no order, ends up here.
    default: return {month, date.tm_mday, year};
    }
}

}  // namespace

std::string ProgramFileDate() {
    struct stat facts;
    std::tm date;
    if (stat(ProgramPath().c_str(), &facts) != 0 || !localtime_r(&facts.st_mtime, &date))
        return {};
    // Only the first character counts. An sDate that is present but empty joins the numbers with
    // nothing between them.
    const std::string separator = GetProfileString("intl", "sDate").value_or("/").substr(0, 1);
    const auto [first, middle, last] = InOrder(date, DateOrder{GetProfileInt("intl", "iDate", 0)});
    // Only the middle number is padded: 5 March 1994 gives 3/05/1994 by default, and 1994/03/5
    // when iDate is 2.
    return Concat(std::to_string(first), separator, middle < 10 ? "0" : "", std::to_string(middle), separator,
                  std::to_string(last));
}

int FreeResourcesPercent() {
    // sysconf gives -1 for what it cannot tell. The lower bound of 1 keeps a negative product from
    // becoming a huge unsigned number, and the division from having a zero divisor.
    const auto total = static_cast<std::uint64_t>(std::max(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE), 1L));
    return static_cast<int>(std::min(GetFreeSpace(), total) * 100 / total);
}

}  // namespace qv
