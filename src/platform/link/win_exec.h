// Starting another program.

#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qv {

// Results up to this one are failures.
constexpr int kLastExecError = 31;

// Starts `arguments[0]`, sought along PATH when it has no directory, without a shell and detached from
// this process. Returns once that program reads its message queue or has ended; a program that does
// neither is waited for until `patience` has run out.
int WinExec(std::vector<std::string> arguments, std::chrono::milliseconds patience = std::chrono::seconds{10});

// Lets the WinExec that started this process return.
void ReleaseStarter();

}  // namespace qv
