// Real processor faults reach the callback under their own numbers.

#include "platform/signals.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>

#include "support/files.h"

namespace qv {
namespace {

bool ExitWithNumber(Fault fault, bool resumable) {
    _exit(static_cast<int>(fault) + (resumable ? 100 : 0));
}

int Descend(const volatile int* depth) {
    const volatile int deeper = depth ? *depth + 1 : 1;
    return deeper == 0 ? 0 : Descend(&deeper) + deeper;
}

void WriteToForbiddenPage() {
    *static_cast<volatile char*>(mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
}

TEST(FaultDeathTest, TellsAStackOverflowFromABadAddress) {
    EXPECT_EXIT((InterruptRegister(ExitWithNumber), Descend(nullptr)), testing::ExitedWithCode(12), "");
    EXPECT_EXIT((InterruptRegister(ExitWithNumber), WriteToForbiddenPage()), testing::ExitedWithCode(13), "");
    EXPECT_DEATH((InterruptRegister([](Fault, bool) { return true; }), WriteToForbiddenPage()), "");
}

// A division that has faulted would only fault again, so the program cannot go on after it.
TEST(FaultDeathTest, ADivisionByZeroIsAnArithmeticFaultThatCannotBeSteppedOver) {
    EXPECT_EXIT((InterruptRegister(ExitWithNumber), DivideByZero()), testing::ExitedWithCode(0), "");
    EXPECT_EXIT((InterruptRegister(ExitWithNumber), raise(SIGFPE)), testing::ExitedWithCode(100), "");
}

}  // namespace
}  // namespace qv
