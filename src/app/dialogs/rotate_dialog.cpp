// Rotation Options. The tag ROT holds degrees counter-clockwise, whichever way the user counts them.

#include <cmath>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/procedures.h"

namespace qv {
namespace {

using namespace id::rotate;
using enum Per;

// Lets the user enter a rotation in either direction, as an absolute angle or as an increment.
// Prepare finds the angle that an increment starts from, ToShownForm turns the stored angle into
// what the user sees, and AfterStore turns the entry back into an absolute, counter-clockwise ROT.
// The last two must remain exact opposites.
constexpr double kWholeTurn = 360;

class RotateDialog final : public OptionsDialog {
public:
    explicit RotateDialog(Engine& engine)
        : OptionsDialog{engine,
                        HelpContext::Rotate,
                        {
                            bind::RealCombo(Degrees, {Dest, "ROT"}, ListId::Angles),
                            bind::Radio(Absolute, Incremental, {Program, "ROTTYPE"}, ListId::RotationTypeCodes),
                            bind::Radio(Clockwise, Counterclockwise, {Program, "ROTDIR"}, ListId::DirectionCodes),
                        }} {}

private:
    void Prepare(Dialog& dialog) override {
        if (context_ == OptionsContext::SaveAsDialog)
            PrefixCaption(dialog, engine_.job.dest.formatName);
        else
            UseViewedKeys();
        // Gives the direction buttons a definite state when no direction has been stored yet.
        if (!TagGet(tags_, "ROTDIR"))
            TagSet(tags_, "ROTDIR", "COUNTER");
        // For a view the tag ROT itself is the present angle. Otherwise the current view supplies
        // it, and without a view it stays 0.
        if (context_ == OptionsContext::View)
            baseAngle_ = Rotation();
        else if (const DocView* view = engine_.display.current)
            baseAngle_ = view->rotation;
        dialog.Focus(Degrees);
    }

    void ToShownForm() override {
        // The reversal is for ROT alone. ROTINC is saved just as the user typed it, so it replaces
        // ROT afterwards, unreversed.
        ReverseIfClockwise();
        if (IsIncremental())
            TagSet(tags_, Key(Dest, "ROT"), TagText(tags_, Key(Dest, "ROTINC")));
    }

    void OnControl(Dialog& dialog, ControlId id, ControlAction action) override {
        if (id == Degrees && action == ControlAction::DoubleClicked)
            Accept(dialog);
    }

    void AfterStore(Dialog&) override {
        KeepForGood("ROTTYPE");
        KeepForGood("ROTDIR");
        // The increment is saved before the reversal and the base added after it. Clockwise by 90
        // from a base of 30 saves 90 in ROTINC, reverses ROT to 270 and ends at 300.
        if (IsIncremental())
            TagSet(tags_, Key(Dest, "ROTINC"), TagText(tags_, Key(Dest, "ROT")));
        ReverseIfClockwise();
        if (IsIncremental())
            SetRotation(Rotation() + baseAngle_);
    }

    void ReverseIfClockwise() {
        // 90 becomes 270, and 270 becomes 90 again, so one function serves both ways. The fmod
        // turns the 360 that comes from 0 back into 0.
        if (TagEquals(tags_, "ROTDIR", "CLOCK"))
            SetRotation(std::fmod(kWholeTurn - Rotation(), kWholeTurn));
    }

    bool IsIncremental() const { return TagEquals(tags_, "ROTTYPE", "INC"); }
    double Rotation() const { return TagGetDouble(tags_, Key(Dest, "ROT")); }
    void SetRotation(double degrees) { TagSetDouble(tags_, Key(Dest, "ROT"), degrees, kTagDigits); }

    double baseAngle_ = 0;  // What an increment is added to.
};

}  // namespace

DlgProc RotateDlgProc(Engine& engine) {
    return std::make_unique<RotateDialog>(engine);
}

}  // namespace qv
