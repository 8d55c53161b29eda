// The real program, run as a process of its own.

#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include "support/files.h"

namespace qv {

struct Outcome {
    int status = 0;      // The exit status, or 128 plus the signal that ended the process.
    std::string output;  // Standard output and standard error.

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out);

// A process that has not ended is killed when this goes.
class Program {
public:
    // `arguments` is a piece of shell command line. By default the program is the one that was built.
    Program(const std::string& directory, const std::string& arguments, const std::string& program = {});
    ~Program();

    void Signal(int signal) const;
    Outcome Wait();
    int Id() const { return id_; }

private:
    ScratchDir log_;
    int id_ = 0;
};

// Polls for some seconds.
bool Eventually(const std::function<bool()>& condition);

// Whether the process holds open a file in the directory of at least that many bytes, a file without a name too.
bool WritesInto(const Program& process, const std::string& directory, std::int64_t bytes = 0);

// A 24-bit BMP file whose every byte of colour is `level`.
ByteVector FlatBmp(int width, int height, std::uint8_t level = 0x80);

// The settings that make a conversion from BMP to BMP take seconds.
constexpr const char* kSlowTags[] = {"BMPUNITS=PIX", "BMPW=16000", "BMPH=30000", "BMPDEP=1", "BMPBMPCPROC=DIFF"};

// Gives each test a home, a temporary directory and a working directory of its own.
class ProgramTest : public testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    Outcome Run(const std::string& arguments) const { return Program{dir.Path(), arguments}.Wait(); }

    // Starts the resident engine, in the home, and waits until it listens.
    void StartEngine();

    ScratchDir home;
    ScratchDir temp;
    ScratchDir dir;
    std::optional<Program> engine;

private:
    std::string formerHome_;
    std::string formerTemp_;
};

}  // namespace qv
