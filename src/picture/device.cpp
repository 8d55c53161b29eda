// Drivers, capability lists and font tables of a Device.

#include "picture/device.h"

#include <algorithm>

#include "base/fields.h"
#include "picture/ops.h"

namespace qv {

// Holds the operations on a Device that do not depend on its format: finding the format key,
// passing work to the driver, reporting to the job status, and looking things up in the capability
// list and the font table. Lookups are linear and give the first match, as a pointer into the
// Device's own list or null.
std::string ResolveFormatKey(std::string_view key, const TagList& tags) {
    std::optional<std::string> alias = TagGet(tags, key);
    // Without a FAXTYPE tag the alias becomes empty again, and the result is the key itself in
    // capitals.
    if (alias && EqualsIgnoringCase(*alias, "FAX"))
        alias = TagGet(tags, "FAXTYPE");
    return StrUpr(alias ? *alias : key);
}

Status DriverNext(Device& device) {
    if (device.driverState)
        return device.driverState->Next(device);
    device.end = true;
    return Status::Ok;
}

Status DriverClose(Device& device) {
    // Moving the driver out first leaves the Device without one, so a second call finds nothing to
    // close. The driver is destroyed on return, even when its Close fails.
    const std::unique_ptr<Driver> driver = std::move(device.driverState);
    return driver ? driver->Close(device) : Status::Ok;
}

Device DeviceClone(const Device& device) {
    return {static_cast<const DeviceFields&>(device), nullptr};
}

Status CheckCancel(const Device& device) {
    return device.cancel && device.jobStatus && device.cancel(*device.jobStatus) ? Status::UserAbort : Status::Ok;
}

void DeviceWarn(const Device& device, Warning number, WarningKind kind) {
    if (device.jobStatus)
        JobAddWarning(*device.jobStatus, number, kind);
}

void DeviceLosePage(const Device& device, int number, Status reason) {
    if (device.jobStatus)
        device.jobStatus->lostPages.push_back({number, reason});
}

const Cap* CapFind(const Device& device, OpWord op) {
    const auto found = std::ranges::find(device.capList, op, &Cap::op);
    return found != device.capList.end() ? &*found : nullptr;
}

bool CapHasOp(const Device& device, OpWord op) {
    return CapFind(device, op) != nullptr;
}

std::uint16_t CapOpValue(const Device& device, OpWord op) {
    const Cap* cap = CapFind(device, op);
    // 0 can also be the value of a listed operator; CapHasOp tells the two cases apart.
    return cap ? cap->value : 0;
}

void CapDisableOp(std::span<Cap> caps, OpWord op) {
    // The entry stays in place as a Nop, so the list keeps its length. Only the first match is
    // changed.
    if (const auto found = std::ranges::find(caps, op, &Cap::op); found != caps.end())
        found->op = Gop::Nop;
}

std::vector<Cap> CapsFromBytes(Bytes bytes) {
    std::vector<Cap> caps;
    for (FieldReader in{bytes};;) {
        // Braces fix the order of evaluation, so the operator is read before its value. A pair cut
        // short by the end of the bytes is dropped.
        const Cap cap{OpWord::FromBits(in.U16()), in.U16()};
        if (cap.op == Gop::End || !in.Ok())
            return caps;
        caps.push_back(cap);
    }
}

ByteVector CapsToBytes(CapList caps) {
    ByteVector bytes;
    FieldWriter out{bytes};
    for (const Cap& cap : caps)
        out.U16(cap.op.ToBits()).U16(cap.value);
    out.U16(0).U16(0);
    return bytes;
}

void LoadFontTableFromTags(Device& device, PrefixMatch match) {
    device.fonts.clear();
    const std::string prefix = device.key + "DF";
    // Ids follow the size of the table, so a repeated name leaves no gap: values A, a and B give A
    // id 0 and B id 1.
    for (const Tag& tag : TagEnum(*device.tags, prefix, match)) {
        if (const auto name = TagGet(*device.tags, prefix + tag.key))
            FontAdd(device, *name, Saturate<std::int16_t>(device.fonts.size()));
    }
}

void FontAdd(Device& device, std::string_view name, std::int16_t id, std::int16_t weight, bool italic) {
    if (!FontFindByName(device, name))
        device.fonts.push_back(
            {.id = id, .name = std::string{name.substr(0, kMaxFontName)}, .weight = weight, .italic = italic});
}

void FontAddDefault(Device& device, std::string_view name) {
    FontAdd(device, name, kDefaultFontId);
}

const FontEntry* FontFindByName(const Device& device, std::string_view name) {
    const auto isNamed = [&](const FontEntry& font) {
        // The name sought is cut like the stored ones, or a long name would never match its own
        // entry. Names that share their first 31 characters count as one font.
        return EqualsIgnoringCase(font.name, name.substr(0, kMaxFontName));
    };
    const auto found = std::ranges::find_if(device.fonts, isNamed);
    return found != device.fonts.end() ? &*found : nullptr;
}

const FontEntry& FontStyled(Device& device, const FontEntry& font, std::int16_t weight, bool italic) {
    const auto isStyled = [&](const FontEntry& entry) {
        return entry.name == font.name && entry.weight == weight && entry.italic == italic;
    };
    if (const auto found = std::ranges::find_if(device.fonts, isStyled); found != device.fonts.end())
        return *found;
    // The new id is one above the highest in use: ids 0, 3 and 15 give 16.
    std::int16_t id = 0;
    for (const FontEntry& entry : device.fonts)
        id = std::max<std::int16_t>(id, entry.id);
    // `font` may itself be an entry of this table, so it is copied before the table grows. Growing
    // can move the entries, which invalidates references and pointers obtained earlier.
    FontEntry styled = font;
    styled.id = Saturate<std::int16_t>(id + 1);
    styled.weight = weight;
    styled.italic = italic;
    return device.fonts.emplace_back(std::move(styled));
}

const FontEntry* FontFindById(const Device& device, std::int16_t id) {
    const auto found = std::ranges::find(device.fonts, id, &FontEntry::id);
    return found != device.fonts.end() ? &*found : nullptr;
}

const FontEntry* FontFindDefault(const Device& device) {
    return FontFindById(device, kDefaultFontId);
}

}  // namespace qv
