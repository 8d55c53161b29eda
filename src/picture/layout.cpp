// The items of a page layout: look-up, processing order, and the rectangles that pass from one to the next.

#include "picture/layout.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

using ItemIterator = std::vector<LayoutItem>::iterator;

// Gives the first item of the type, or end(). The iterator is lost when an item is added or
// erased.
ItemIterator FindItem(PageLayout& layout, ItemType type) {
    return std::ranges::find(layout.items, type, &LayoutItem::type);
}

// Smoothing mixes new colours, so it moves ahead of the steps that count them.
void OrderItems(PageLayout& layout) {
    // The order of the ItemType values is the order of processing.
    std::ranges::stable_sort(layout.items, {}, &LayoutItem::type);
    const auto transform = FindItem(layout, ItemType::Transform);
    if (transform == layout.items.end())
        return;
    if (!layout.requested.smooth) {
        transform->active = true;
        return;
    }
    const auto countsColours = [](const LayoutItem& item) { return item.type >= ItemType::PaletteOptimisation; };
    // Puts Transform before the first colour-counting step and shifts the steps between back by
    // one: P, Q, T becomes T, P, Q. This needs Transform to sort no earlier than
    // PaletteOptimisation.
    std::rotate(std::ranges::find_if(layout.items, countsColours), transform, transform + 1);
}

// Once an item is active, those after it become active too. A Histogram is not switched on this
// way, but one that is already active still switches on its followers. The items must be in order
// by now.
void ActivateFollowers(PageLayout& layout) {
    bool afterActive = false;
    for (LayoutItem& item : layout.items) {
        if (afterActive && item.type != ItemType::Histogram)
            item.active = true;
        afterActive |= item.active;
    }
}

void CarryCrop(PageLayout& layout) {
    const auto crop = FindItem(layout, ItemType::Crop);
    if (crop == layout.items.end() || LayoutItemByType(layout, ItemType::Translation))
        return;
    // The last item is left out because it is handled below. The comparison is < because crop + 1
    // is already past the bound when the crop itself comes last.
    for (auto item = crop + 1; item < layout.items.end() - 1; ++item)
        item->area = Intersection(item->area, crop->area);

    LayoutItem& last = layout.items.back();
    if (last.type != ItemType::Destination)
        return;
    const bool sizeRequested = layout.requested.width != 0 || layout.requested.height != 0;
    // A requested size keeps the destination's own width and height; otherwise it takes those of
    // the crop. Either way its origin becomes 0, 0.
    const Area& sized = sizeRequested ? last.area : crop->area;
    last.area = {0, 0, sized.width, sized.height};
}

int RoundSide(double length) {
    return Saturate<int>(std::round(length));
}

bool TurnsPicture(const PageLayout& layout) {
    return LayoutItemByType(layout, ItemType::Rotation) && layout.requested.rotation != 0 &&
           !IsDisplayImage(*layout.destination);
}

// Bounding box of the turned area, moved to the origin. 300 by 100 turned by 90 degrees gives 100
// by 300.
Area TurnedBounds(const PageLayout& layout, const Area& area) {
    const double angle = RotationRadians(-layout.requested.rotation);
    const double sine = std::abs(std::sin(angle));
    const double cosine = std::abs(std::cos(angle));
    const double width = area.width;
    const double height = area.height;
    return {0, 0, RoundSide(cosine * width + sine * height), RoundSide(cosine * height + sine * width)};
}

void CarryRotation(PageLayout& layout) {
    if (!TurnsPicture(layout))
        return;
    for (auto item = FindItem(layout, ItemType::Rotation) + 1; item != layout.items.end(); ++item) {
        // An area of zero width stays as it is.
        if (item->area.width != 0)
            item->area = TurnedBounds(layout, item->area);
    }
}

}  // namespace

const LayoutItem* LayoutItemByType(const PageLayout& layout, ItemType type) {
    const auto item = std::ranges::find(layout.items, type, &LayoutItem::type);
    return item == layout.items.end() ? nullptr : &*item;
}

LayoutItem* LayoutItemByType(PageLayout& layout, ItemType type) {
    const auto item = FindItem(layout, type);
    return item == layout.items.end() ? nullptr : &*item;
}

// The area is used only for a new item; an existing one is activated and keeps its own. A new item
// goes to the end and gets its place in LayoutCompute.
LayoutItem& LayoutActivateItem(PageLayout& layout, ItemType type, const Area& area) {
    LayoutItem* item = LayoutItemByType(layout, type);
    if (!item)
        return layout.items.emplace_back(LayoutItem{type, area});
    item->active = true;
    return *item;
}

void LayoutDetachItem(PageLayout& layout, ItemType type) {
    std::erase_if(layout.items, [type](const LayoutItem& item) { return item.type == type; });
}

int LayoutCountActive(const PageLayout& layout) {
    return static_cast<int>(std::ranges::count_if(layout.items, &LayoutItem::active));
}

void LayoutResetItems(PageLayout& layout) {
    for (LayoutItem& item : layout.items) {
        // The Source item stays active as long as the source's end is not set.
        if (item.type != ItemType::Source || layout.source->end)
            item.active = false;
    }
}

Area LayoutTurnedArea(const PageLayout& layout, const Area& area) {
    return TurnsPicture(layout) ? TurnedBounds(layout, area) : area;
}

bool LayoutItem12Set(const PageLayout& layout) {
    const LayoutItem* transform = LayoutItemByType(layout, ItemType::Transform);
    return transform && transform->smooth;
}

// Followers depend on the order, and the crop is intersected before turning because it is given in
// unturned coordinates. A second run would turn the areas again.
void LayoutCompute(PageLayout& layout) {
    OrderItems(layout);
    ActivateFollowers(layout);
    CarryCrop(layout);
    CarryRotation(layout);
}

}  // namespace qv
