// Reading a layout's options from the tags. An option that changes brings in the item that carries it out.

#include <algorithm>
#include <tuple>

#include "picture/layout.h"

namespace qv {
namespace {

using enum ItemType;

// The format keys that come before an option's name in its tag.
enum class Prefix { OfDestination, OfSource, OfPair };

// Read by Settle when an option is off and has not changed since the last load: its item is then
// either left alone or detached.
enum class WhenOff { ItemStays, ItemGoes };

// One row of the tables below. It ties a tag to the field that remembers its value and to the item
// that is activated when that value changes, so a new option needs a row and a field but no code
// of its own.
template <class Value>
struct Option {
    Prefix prefix;
    std::string_view name;
    Value LayoutOptions::*field;
    ItemType item;
    // Looked at for switches and texts only; a number has no off state.
    WhenOff whenOff = WhenOff::ItemStays;
    std::string_view fallback = {};  // For an absent tag.
    // A text row must set this, since a length of 0 would cut each tag down to an empty text.
    std::size_t length = 0;          // Of the longest text.
};

constexpr Option<double> kRealOptions[] = {
    {Prefix::OfDestination, "W", &LayoutOptions::width, Transform},
    {Prefix::OfDestination, "H", &LayoutOptions::height, Transform},
    {Prefix::OfDestination, "ROT", &LayoutOptions::rotation, Rotation},
};

constexpr Option<int> kIntegerOptions[] = {
    {Prefix::OfDestination, "VR", &LayoutOptions::pitchY, Transform},
    {Prefix::OfDestination, "HR", &LayoutOptions::pitchX, Transform},
    {Prefix::OfDestination, "DEP", &LayoutOptions::depth, Colour},
    {Prefix::OfPair, "CONTRAST", &LayoutOptions::contrast, Colour},
    {Prefix::OfPair, "BRIGHT", &LayoutOptions::bright, Colour},
    {Prefix::OfPair, "GAMMA", &LayoutOptions::gamma, Colour},
    {Prefix::OfDestination, "SFREQ", &LayoutOptions::screenPeriod, Colour},
};

// The fallback of BSWAP matches the field's initial value, so in a new layout an absent tag does
// not count as a change.
constexpr Option<bool> kSwitchOptions[] = {
    {Prefix::OfSource, "MAT", &LayoutOptions::matchSource, Transform},
    {Prefix::OfPair, "REMAP", &LayoutOptions::remap, Colour},
    {Prefix::OfPair, "BSWAP", &LayoutOptions::byteSwap, Colour, WhenOff::ItemStays, "ON"},
    {Prefix::OfPair, "INV", &LayoutOptions::invert, Colour},
    {Prefix::OfPair, "HIST", &LayoutOptions::equalise, Histogram, WhenOff::ItemGoes},
    {Prefix::OfPair, "REVBW", &LayoutOptions::reverseBw, Colour},
};

// Lengths cut the tag before it is compared or stored: a CPROC tag of "DITHER" becomes "DITH".
constexpr Option<std::string> kTextOptions[] = {
    {Prefix::OfPair, "OPAL", &LayoutOptions::optimisePalette, PaletteOptimisation, WhenOff::ItemGoes, "OFF", 3},
    {Prefix::OfPair, "CPROC", &LayoutOptions::method, Colour, WhenOff::ItemStays, "????", 4},
    {Prefix::OfPair, "COG", &LayoutOptions::greyMode, Colour, WhenOff::ItemStays, "C", 1},
};

// With a source key "AAA" and a destination key "BBB", the name INV gives "AAABBBINV" for a pair,
// MAT gives "AAAMAT" for a source and DEP gives "BBBDEP" for a destination.
std::string TagKey(Prefix prefix, const Device& source, const Device& destination, std::string_view name) {
    return Concat(prefix != Prefix::OfDestination ? source.key : "", prefix != Prefix::OfSource ? destination.key : "",
                  name);
}

// Applies the option tables to one layout. All tags come from the destination's list, even those
// whose key names the source. It keeps references to the layout and that list, so both must
// outlive it.
class OptionLoader {
public:
    OptionLoader(PageLayout& layout, const Area& sourceArea)
        : layout_{layout}, tags_{*layout.destination->tags}, sourceArea_{sourceArea} {}

    template <class Value>
    void LoadAll(std::span<const Option<Value>> options) {
        // The type of Value picks the overload of Load.
        for (const Option<Value>& option : options)
            Load(option, TagKey(option.prefix, *layout_.source, *layout_.destination, option.name));
    }

    // Without a request the present crop stays in force, and a request equal to it changes
    // nothing, so a crop that has been carried out is not repeated.
    void LoadCrop() {
        std::optional<Area>& crop = layout_.requested.crop;
        const bool changed = layout_.cropRequest && layout_.cropRequest != crop;
        if (changed)
            crop = layout_.cropRequest;
        // A request counts for one load; left in place, it would be compared again at the next
        // one.
        layout_.cropRequest.reset();
        Settle(Crop, changed, !crop);
        // Any Crop item still here implies that `crop` has a value, because Settle detaches the
        // item when there is none.
        if (LayoutItem* item = LayoutItemByType(layout_, Crop))
            item->area = *crop;
    }

private:
    template <class Value>
    bool Store(const Option<Value>& option, const Value& value) {
        // The exchange writes the new value and hands back the old one. With 0 stored and 90 in
        // the tag, the first load reports a change and the next one does not.
        return std::exchange(layout_.requested.*option.field, value) != value;
    }

    void Load(const Option<double>& option, const std::string& key) {
        Settle(option.item, Store(option, TagGetDouble(tags_, key)));
    }

    void Load(const Option<int>& option, const std::string& key) {
        Settle(option.item, Store(option, TagGetInt(tags_, key)));
    }

    void Load(const Option<bool>& option, const std::string& key) {
        // The fallback counts only for an absent tag; a tag that is present but not on switches
        // even BSWAP off.
        const bool on = TagGet(tags_, key) ? TagIsOn(tags_, key) : option.fallback == "ON";
        Settle(option.item, Store(option, on), !on && option.whenOff == WhenOff::ItemGoes);
    }

    void Load(const Option<std::string>& option, const std::string& key) {
        const std::optional<std::string> tag = TagGet(tags_, key);
        // Cut before the comparison, as the full text of a longer tag would never equal the stored
        // one and would look like a change at each load.
        const std::string value = tag ? tag->substr(0, option.length) : std::string{option.fallback};
        const bool changed = tag ? Store(option, value) : value != layout_.requested.*option.field;
        Settle(option.item, changed, value == "OFF" && option.whenOff == WhenOff::ItemGoes);
    }

    // A change takes precedence over `unwanted`, so an item is detached only when its option
    // stayed as it was. Of the items activated here, just the Transform is given an area, that of
    // the source.
    void Settle(ItemType type, bool changed, bool unwanted = false) {
        if (changed)
            LayoutActivateItem(layout_, type, type == Transform ? sourceArea_ : Area{});
        else if (unwanted)
            LayoutDetachItem(layout_, type);
    }

    PageLayout& layout_;
    const TagList& tags_;
    Area sourceArea_;
};

bool IsAnyOf(const LayoutItem& item, std::initializer_list<ItemType> types) {
    return std::ranges::find(types, item.type) != types.end();
}

// These have done their work on a raster picture for good.
void DropSpentItems(PageLayout& layout) {
    // This runs before the options are read, so an option that changes in the same load can bring
    // its item back. Active items are kept, as their work is still to be done.
    std::erase_if(layout.items, [](const LayoutItem& item) {
        return !item.active && (IsAnyOf(item, {Crop, Rotation, PaletteOptimisation}) || item.region);
    });
}

// Must follow the loading of the options: an item of these types that is still inactive by then
// was called for by none of them. An inactive Source, Transform or Histogram stays in the list.
void DropUnaskedItems(PageLayout& layout) {
    std::erase_if(layout.items, [](const LayoutItem& item) {
        return !item.active && IsAnyOf(item, {Colour, Trace, Rasterise, ViewDestination, Destination});
    });
}

// The translator does all that a drawing needs; only for a file is it cropped first.
void ReduceToTranslation(PageLayout& layout) {
    const bool keepsCrop = !IsDisplayImage(*layout.destination);
    std::erase_if(layout.items, [keepsCrop](const LayoutItem& item) {
        return !IsAnyOf(item, {Source, Translation, ViewDestination, Destination}) && !(keepsCrop && item.type == Crop);
    });
    // An existing Translation keeps its state; calling LayoutActivateItem regardless would set an
    // inactive one going again.
    if (!LayoutItemByType(layout, Translation))
        LayoutActivateItem(layout, Translation);
    // A new Translation is appended behind the destination. Sorting by type restores the order of
    // processing, because ItemType lists its values in that order.
    std::ranges::stable_sort(layout.items, {}, &LayoutItem::type);
}

}  // namespace

void LayoutLoadOptions(PageLayout& layout, const Area& sourceArea) {
    const Device& source = *layout.source;
    const Device& destination = *layout.destination;
    // Taken before the loader overwrites `requested`, for the comparison further down.
    const int formerDepth = layout.requested.depth;
    // Also has to be noted now, since DropSpentItems may remove the item.
    const bool optimisedPalette = LayoutItemByType(layout, PaletteOptimisation) != nullptr;
    if (source.IsRaster()) {
        layout.requested.remapCount = RemapCount(source, destination);
        DropSpentItems(layout);
    }

    OptionLoader loader{layout, sourceArea};
    // The value type is spelled out because it cannot be deduced from an array passed as a span.
    loader.LoadAll<double>(kRealOptions);
    loader.LoadAll<int>(kIntegerOptions);
    loader.LoadAll<bool>(kSwitchOptions);
    loader.LoadAll<std::string>(kTextOptions);
    loader.LoadCrop();
    // SMOOTH is in none of the tables, so a change of it activates nothing by itself. It is copied
    // to the Transform after the options are loaded, as they may just have added that item.
    layout.requested.smooth = TagIsOn(*destination.tags, TagKey(Prefix::OfPair, source, destination, "SMOOTH"));
    if (LayoutItem* transform = LayoutItemByType(layout, Transform))
        transform->smooth = layout.requested.smooth;
    // A new depth calls for the palette step again, even where DropSpentItems has just removed the
    // finished item.
    if (optimisedPalette && layout.requested.depth != formerDepth)
        LayoutActivateItem(layout, PaletteOptimisation);
    DropUnaskedItems(layout);

    // A raster picture with more than one active item also gets the Colour step: Source and
    // Transform together bring it in, Source alone does not. The count relies on the unasked items
    // being gone.
    if (source.IsVector())
        ReduceToTranslation(layout);
    else if (LayoutCountActive(layout) > 1)
        LayoutActivateItem(layout, Colour);
    // Comes last so that it overrules the HIST switch, whatever the loader made of it.
    if (source.jobStatus && source.jobStatus->lut)
        LayoutDetachItem(layout, Histogram);
}

bool FormatPairTagOn(const Device& source, const Device& destination) {
    // An absent tag gives an empty optional, which equals none of the texts below and leaves the
    // answer to SMOOTH.
    const auto method = TagGet(*destination.tags, TagKey(Prefix::OfPair, source, destination, "CPROC"));
    return method == "HALF" || method == "DITH" || method == "DIFF" ||
           TagIsOn(*destination.tags, TagKey(Prefix::OfPair, source, destination, "SMOOTH"));
}

int RemapCount(const Device& source, const Device& destination) {
    if (!TagIsExactlyOn(*source.tags, TagKey(Prefix::OfPair, source, destination, "REMAP")))
        return 0;
    // The listed keys lack the RGB prefix, so it is put back to look each tag up; those without a
    // value are not counted.
    const auto isSet = [&](const Tag& tag) { return TagGet(*source.tags, Concat("RGB", tag.key)).has_value(); };
    return static_cast<int>(std::ranges::count_if(TagEnum(*source.tags, "RGB"), isSet));
}

bool PlanHasColourAdjust(const PageLayout& layout) {
    // Ties references to the fields that count as an adjustment, so both sets compare in one step
    // without copying. Depth, method, byte order and equalising are left out on purpose of this
    // comparison.
    const auto adjustments = [](const LayoutOptions& options) {
        return std::tie(options.contrast, options.bright, options.gamma, options.remap, options.invert,
                        options.reverseBw, options.remapCount);
    };
    const LayoutOptions& requested = layout.requested;
    // Grey mode counts only when it asks for something other than "C": going from a carried "G"
    // back to "C" is no adjustment.
    return adjustments(requested) != adjustments(layout.carried) ||
           (requested.greyMode != "C" && requested.greyMode != layout.carried.greyMode);
}

}  // namespace qv
