// Where a command line's errors, warnings and percentage go.

#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace qv {

class Console {
public:
    // `directory` is the user's working directory, with a final '/'; empty when it is this process's too.
    explicit Console(std::string directory = {}) : directory_{std::move(directory)} {}
    virtual ~Console() = default;

    // From a name that the user has typed to the path by which this process reaches the file, and back.
    std::string Resolve(const std::string& name) const;
    std::string_view AsTyped(std::string_view path) const;

    virtual void Say(std::string_view line) = 0;
    virtual void ShowPercent(int percent) = 0;

    // Whether the user wants the command line stopped.
    virtual bool Interrupted() const = 0;

private:
    std::string directory_;
};

// This process's standard error. The percentage appears only on a terminal, and is wiped again.
class StandardErrorConsole final : public Console {
public:
    ~StandardErrorConsole() override { WipePercent(); }

    void Say(std::string_view line) override;
    void ShowPercent(int percent) override;
    bool Interrupted() const override;

private:
    void WipePercent();

    bool percentVisible_ = false;
};

}  // namespace qv
