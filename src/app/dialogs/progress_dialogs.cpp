// The modeless dialogs that accompany a job, and the details of its failure.

#include "app/dialogs/control_ids.h"
#include "app/dialogs/procedures.h"
#include "app/dialogs/tag_controls.h"
#include "app/job.h"
#include "app/messages.h"
#include "app/progress.h"
#include "platform/system.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Accompanies a running job with a window and settles how the job ends. The dialog enters its
// handle in the job record, and the job's result then reaches it as a message. A success or an
// abort closes the dialog, while a failure goes to OnFailure of the derived class: the import
// dialog stays open and lists the error, the convert dialog reports it and closes. Destroying the
// window clears the handle, requests an abort and, unless the user cancelled a job still without a
// result, tells the frame that the job is done.
constexpr int kAllDone = 100;

// An abort by the user counts as no failure, so it brings up no error text.
bool IsFailure(Status result) {
    return result != Status::Ok && result != Status::UserAbort;
}

// The number of the status is listed in every case, the explanation below it if there is one.
void ListFailure(Dialog& dialog, ControlId list, const JobRecord& job, Status result) {
    dialog.AddItem(list, Text(TextId::ConversionFailed, {std::to_string(static_cast<int>(result))}));
    if (std::string text = FailureText(job, result); !text.empty())
        dialog.AddItem(list, std::move(text));
}

// Any button cancels the job, and so does the end of the dialog.
class JobDialog : public DialogProcedure {
public:
    explicit JobDialog(Engine& engine) : engine_{engine}, job_{engine.job} {}

    void OnInit(Dialog& dialog) override {
        // The handle is stored first, so that JobStatusBegin already finds the dialog in the job
        // record.
        job_.progressDialog = dialog.Handle();
        JobStatusBegin(engine_);
    }

    void OnCommand(Dialog& dialog, ControlId, ControlAction action) override {
        if (action != ControlAction::Clicked)
            return;
        // endCode_ is Ok until a result arrives, so a click before that marks the job as aborted.
        // After a failure the click merely closes the dialog, and job_.result keeps its value.
        if (endCode_ == Status::Ok)
            job_.result = Status::UserAbort;
        dialog.End(false);
    }

    void OnMessage(Dialog& dialog, const Message& message) override {
        if (message.id == kUmJobResult)
            OnResult(dialog, static_cast<Status>(message.lParam));
        else if (message.id == Msg::Destroy)
            OnDestroy();
    }

protected:
    virtual void OnFailure(Dialog& dialog, Status result) = 0;

    Engine& engine_;
    JobRecord& job_;

private:
    void OnResult(Dialog& dialog, Status result) {
        // Stored before OnFailure, which may end the dialog: OnDestroy reads it to tell a reported
        // failure from a cancelled job.
        endCode_ = result;
        if (job_.busy && IsFailure(result))
            return OnFailure(dialog, result);
        // Success and abort both come here. A job no longer busy just closes the dialog, even with
        // a failure.
        if (job_.busy)
            job_.percentDone = kAllDone;
        dialog.End(true);
    }

    // A job that the button has cancelled is still running, and ends at its next report.
    void OnDestroy() {
        job_.abortRequested = true;
        job_.progressDialog = kNoWindow;
        // A click on Cancel before any result leaves UserAbort in job_.result and Ok in endCode_,
        // and nothing is posted. With a result of Ok the first test holds, after a reported
        // failure the second, and the frame gets its message.
        if (job_.result == Status::Ok || endCode_ != Status::Ok)
            PostMessage({engine_.frame, kUmJobDone});
    }

    Status endCode_ = Status::Ok;
};

class ImportDialog final : public JobDialog {
public:
    using JobDialog::JobDialog;

private:
    void OnInit(Dialog& dialog) override {
        JobDialog::OnInit(dialog);
        dialog.SetItems(id::import::Lines,
                        {Text(TextId::AboutLine), Text(TextId::ImportingFile, {job_.source.path}), ""});
        // The bar turns red when the tag STATUS says RED.
        dialog.Change(id::import::Percent,
                      [this](Control& bar) { bar.red = TagEquals(engine_.tags, "STATUS", "RED"); });
        dialog.Focus(id::import::Cancel);
    }

    // kUmPercent is a mere signal: the figure is read from job_.percentDone, which must be up to
    // date by then. What is not handled here has to reach the base class, which waits for the
    // result and for Destroy.
    void OnMessage(Dialog& dialog, const Message& message) override {
        if (message.id == kUmStatusChanged)
            dialog.AddItem(id::import::Lines, message.text);
        else if (message.id == kUmPercent)
            dialog.SetPosition(id::import::Percent, job_.percentDone);
        else
            JobDialog::OnMessage(dialog, message);
    }

    // Does not end the dialog, so the error can be read among the status lines. The button now
    // says OK, and its click closes the window.
    void OnFailure(Dialog& dialog, Status result) override {
        Beep();
        ListFailure(dialog, id::import::Lines, job_, result);
        dialog.SetText(id::import::Cancel, Text(TextId::Ok));
        job_.quietErrors = true;
    }
};

// Shows a failure on its own. It refers to the job record, which must outlive it, but holds its
// own copy of the status.
class CvtDetailsDlgProc final : public DialogProcedure {
public:
    CvtDetailsDlgProc(JobRecord& job, Status result) : job_{job}, result_{result} {}

    void OnInit(Dialog& dialog) override {
        dialog.SetCaption(OperationWord(job_.opCode));
        // Other operations leave the two path controls as the template has them.
        if (job_.opCode == OpCode::Convert || job_.opCode == OpCode::Import) {
            dialog.SetText(id::details::Source, job_.source.workPath);
            dialog.SetText(id::details::Dest, job_.dest.workPath);
        }
        ListFailure(dialog, id::details::Lines, job_, result_);
        job_.quietErrors = true;
    }

    void OnCommand(Dialog& dialog, ControlId, ControlAction action) override {
        if (action == ControlAction::Clicked)
            dialog.End(true);
    }

private:
    JobRecord& job_;
    Status result_;
};

// A lone Cancel button beside a frame that is more than an icon.
class ConvertDialog final : public JobDialog {
public:
    using JobDialog::JobDialog;

private:
    void OnInit(Dialog& dialog) override {
        JobDialog::OnInit(dialog);
        SetWindowCursor(engine_.frame, Cursor::Wait);
    }

    void OnMessage(Dialog& dialog, const Message& message) override {
        // The counterpart of the wait cursor in OnInit. It hangs on Destroy, so the arrow returns
        // however the dialog ends, and before the base class notifies the frame.
        if (message.id == Msg::Destroy)
            SetWindowCursor(engine_.frame, Cursor::Arrow);
        JobDialog::OnMessage(dialog, message);
    }

    void OnFailure(Dialog& dialog, Status result) override {
        // With error boxes off, the failure goes to the status display without a beep. The details
        // object is local, so RunDialog must be finished with it before this block ends.
        if (job_.errorBoxes) {
            Beep();
            CvtDetailsDlgProc details{job_, result};
            RunDialog(engine_, DialogId::FailureDetails, details);
        } else {
            StatusSetError(engine_, FailureText(job_, result));
        }
        dialog.End(false);
    }
};

}  // namespace

DlgProc CvtImportDlgProc(Engine& engine) {
    return std::make_unique<ImportDialog>(engine);
}

DlgProc ConvertDlgProc(Engine& engine) {
    return std::make_unique<ConvertDialog>(engine);
}

}  // namespace qv
