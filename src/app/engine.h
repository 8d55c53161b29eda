// Everything that the program has one of.

#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "app/connections.h"
#include "app/console.h"
#include "app/handover.h"
#include "app/job_record.h"
#include "base/tag_list.h"
#include "core/document.h"
#include "core/format_list.h"
#include "display/display.h"
#include "platform/dde/ddeml.h"

namespace qv {

class ImageServer;

enum class StartKind : std::uint8_t {
    OneLine,   // Runs its own command line, offers no service and leaves the settings file alone.
    Resident,  // Serves DDE and later starts, and saves its settings at exit.
};

struct Engine final : DocumentHost, DisplayHost {
    explicit Engine(StartKind kind) : startKind{kind} {}

    void ReportResult(Status result, const JobStatus& status) override;
    void OpAbort() override;
    bool AbortRequested() const override { return job.abortRequested; }
    bool ViewIsRendered(const DocView& view) const override { return view.flags.Has(ViewFlag::Rendered); }
    void DisplayPaletteReset() override { display.palette.Reset(); }
    DocumentPtr ViewedDocument() const override { return display.current ? display.current->document : nullptr; }
    std::span<const WriterRow> DisplayWriters() const override { return DisplayWriterTable(); }

    void ShowNotice(ViewerNotice notice) override;
    void RenderingBegins() override { job.abortRequested = false; }
    void SuppressPump(bool suppress) override { job.pumpSuppressed = suppress; }
    bool MayClose(DocView& view) override;

    const StartKind startKind;
    TagList tags;
    std::unique_ptr<TagList> requestScope;  // What a DDE client has set for its next conversion.
    std::unique_ptr<TagList> menuScope;     // What was set for Copy File to Clipboard; not attached.
    JobFile clipboardSource;                // The file that the clipboard offers.
    std::vector<FormatEntry> sourceFormats;
    std::vector<FormatEntry> destFormats;
    JobRecord job;
    Connections connections;
    DocList documents{*this, tags};
    Display display{documents, *this};

    WindowHandle frame{};
    bool helpPending = false;  // The next system command is to be explained, and not run.
    bool exitAfterCommandLine = false;
    bool closeWanted = false;         // The frame closes as soon as the engine is free.
    bool settingsUnreadable = false;  // The settings file is there but could not be read, so it is never written.
    // The factory's or the installation's settings file, when it is there but could not be read. A saved settings
    // file would hide it from every later start, so none is saved until the settings are wholly replaced.
    std::string hiddenSettingsFile;
    int occupations = 0;
    int exclusiveOccupations = 0;

    Console* console = nullptr;  // Of the command line that is running.
    std::deque<HandedLine> waitingLines;
    std::optional<DdeService> ddeService;
    std::shared_ptr<ImageServer> oleServer;  // Null until it is started.
};

// Work during which messages are pumped. While there is any, the frame stays open; while there is exclusive work,
// command lines wait.
class Occupation {
public:
    // Exclusive work owns the JobRecord, so DDE clients are turned away as well. Shared work (a dialog such as
    // About) leaves it alone, so a line runs within its loop.
    enum class Kind : std::uint8_t { Shared, Exclusive };

    Occupation(Engine& engine, Kind kind);
    Occupation(const Occupation&) = delete;
    Occupation& operator=(const Occupation&) = delete;
    ~Occupation();

private:
    Engine& engine_;
    Kind kind_;
};

// While it lives, only the list's own settings are seen and changed.
class ScopeSetAside {
public:
    explicit ScopeSetAside(TagList& tags) : tags_{tags}, child_{tags.child} { TagListAttachChild(tags, nullptr); }
    ScopeSetAside(const ScopeSetAside&) = delete;
    ScopeSetAside& operator=(const ScopeSetAside&) = delete;
    ~ScopeSetAside() { TagListAttachChild(tags_, child_); }

private:
    TagList& tags_;
    TagList* child_;
};

}  // namespace qv
