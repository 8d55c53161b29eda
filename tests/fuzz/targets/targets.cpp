// The table of fuzz targets, and those for the program's own files.

#include "fuzz/targets/targets.h"

#include <algorithm>

#include "fuzz/targets/conversion.h"
#include "fuzz/targets/engine.h"
#include "readers/reader_table.h"
#include "support/files.h"
#include "support/seeds.h"

namespace qv {
namespace {

// Gives every way in for outside data a name and a function that takes raw bytes. Readers get
// their targets from the reader table, each running a whole conversion, and the fixed table adds
// the rest. A status is dropped or merely ends the run, as bad input may well be refused; what
// counts is that the code survives it.
void FuzzTagFile(Bytes input) {
    const ScratchDir directory;
    TagList tags;
    if (TagFileRead(tags, directory.Write("in.set", input)) != Status::Ok)
        return;
    const auto scope = TagListPushChild(tags);
    TagLoadFormatKeys(tags, *scope, "PCX", "WMF", "BMP");
    for (const Tag& tag : tags.entries) {
        ReaderLookup(tag.key, tags);
        TagSetInt(tags, tag.key, TagGetInt(tags, tag.key));
        TagSetDouble(tags, tag.key, TagGetDouble(tags, tag.value), 4);
    }
    static_cast<void>(TagListMerge(*scope));
    static_cast<void>(TagListWrite(*TagListClone(tags), directory.Path("out.set")));
}

// Text is drawn in the typeface, as pixels and as strokes.
void FuzzTypefaceFile(Bytes input) {
    const ScratchDir directory;
    // Writing the file yields its path, which the setting then names as the typeface.
    const std::string settings = "???STK=ON TXTSFDEFAULT=" + directory.Write("in.tpf", input);
    for (const char* destinationKey : {"BMP", "WMF"})
        static_cast<void>(RunConversion({"TXT", destinationKey, settings, AsBytes("AB !\"#\xE9\nC")}));
}

constexpr std::pair<std::string_view, void (*)(Bytes)> kOtherTargets[] = {
    {"tags", FuzzTagFile},
    {"typeface", FuzzTypefaceFile},
    {"items", FuzzDdeItems},
    {"socket", FuzzSocket},
};

}  // namespace

std::vector<FuzzTarget> FuzzTargets() {
    std::vector<FuzzTarget> targets;
    for (const ReaderRow& row : ReaderTable()) {
        // Holds a reference to the row, so the reader table must outlive the targets.
        const auto run = [&row](Bytes input) { static_cast<void>(RunConversion(DecodeConversion(row.keys, input))); };
        if (row.keys != "TWN" && row.keys != "CAP")
            targets.push_back({row.keys.substr(0, kFuzzKeySize), run, row.keys});
    }
    // These leave the reader keys empty, which marks their input as having no conversion header.
    for (const auto& [name, run] : kOtherTargets)
        targets.push_back({name, run});
    return targets;
}

std::optional<FuzzTarget> FindFuzzTarget(std::string_view name) {
    const std::vector<FuzzTarget> targets = FuzzTargets();
    const auto found = std::ranges::find(targets, name, &FuzzTarget::name);
    // The list is local, so the target is handed out as a copy.
    return found == targets.end() ? std::nullopt : std::optional{*found};
}

}  // namespace qv
