// Loading the source manager, agreeing terms with a source, and passing it the window messages.

#include "readers/raster/acquire/twain.h"

#include <algorithm>
#include <cstdlib>

#include "platform/library.h"
#include "platform/string_table.h"
#include "platform/window/message_box.h"

namespace qv {
namespace {

using namespace twain;

// Runs a session with a TWAIN source through one shared connection. TwainLoad opens the source
// manager, and EnableDefaultSource then opens the source, agrees the terms and shows its window.
// From there TwainProcessMessage passes window messages on until the source has images ready or
// wants to close, and TwainCloseSource undoes the steps in reverse. Calls to the manager and the
// source go through Call, which fails when there is no connection, and TwainCheck turns a failure
// into a message and a Status.
constexpr std::uint16_t kLanguageUsa = 13;
constexpr std::uint16_t kCountryUsa = 1;
constexpr std::uint32_t kLargestPreferredSize = 0xFFF8;

enum TwainText {
    kProductName = 11001,
    kVersionInfo = 11097,
    kManufacturer = 11098,
    kProductFamily = 11099,
    kUnknownError = 11100,
    kErrorCaption = 11191,
    kNoStatus = 11192,
    kNotConnected = 11193,
};

struct ConditionText {
    std::uint16_t code;
    int text;
};

// Codes that are missing here, such as 7, get the text for an unknown error; 5 shows nothing,
// because the source has already told the user.
constexpr ConditionText kConditionTexts[] = {
    {1, 11102}, {2, 11103}, {3, 11104}, {4, 11105}, {6, 11107}, {9, 11108}, {10, 11109}, {11, 11110}, {12, 11111},
};

// A non-null entry marks a live connection, and it may be called only while the library stays
// loaded. Assigning an empty Connection resets the lot, including the transfer size.
struct Connection {
    Library library;
    Entry* entry = nullptr;
    WindowHandle parent{};
    Identity application{};
    Identity source{};
    std::size_t transferSize = 0;
} connection;

Result Call(Identity* source, Group group, Data type, Verb verb, void* data) {
    if (!connection.entry)
        return Result::Failure;
    return connection.entry(&connection.application, source, group, type, verb, data);
}

Result CallManager(Data type, Verb verb, void* data) {
    return Call(nullptr, Group::Control, type, verb, data);
}

Result Control(Data type, Verb verb, void* data) {
    return TwainCallSource(Group::Control, type, verb, data);
}

Identity ApplicationIdentity() {
    Identity identity{.majorVersion = 1, .language = kLanguageUsa, .country = kCountryUsa, .protocolMajor = 1};
    identity.supportedGroups = static_cast<std::uint32_t>(Group::Control) | static_cast<std::uint32_t>(Group::Image);
    // copy adds no terminator. The zeroed identity supplies it, as at most 33 of the 34 characters
    // are written.
    LoadString(kVersionInfo).copy(identity.versionInfo, kTextSize - 1);
    LoadString(kManufacturer).copy(identity.manufacturer, kTextSize - 1);
    LoadString(kProductFamily).copy(identity.productFamily, kTextSize - 1);
    LoadString(kProductName).copy(identity.productName, kTextSize - 1);
    return identity;
}

Status TwainLoad(WindowHandle mainWindow) {
    if (connection.entry)
        return Status::Ok;
    connection = {.library = Library{"TWAIN.DLL"}, .parent = mainWindow, .application = ApplicationIdentity()};
    connection.entry = connection.library.GetProcAddress<Entry>("DSM_ENTRY");
    // A missing library or entry point also ends up here as a failure, because Call returns
    // Failure for a null entry.
    if (CallManager(Data::Parent, Verb::OpenManager, &connection.parent) != Result::Failure)
        return Status::Ok;
    connection = {};
    return Status::TwainFailed;
}

// The result is kept in a local because the reset drops the entry point. From then on
// TwainXferSizeGet returns 0.
Result CloseManager() {
    const Result result = CallManager(Data::Parent, Verb::CloseManager, &connection.parent);
    connection = {};
    return result;
}

void ShowError(int text) {
    MessageBox({.text = std::string{LoadString(text)}, .caption = std::string{LoadString(kErrorCaption)}});
}

// If even the status cannot be had, the user is told so, and Unknown is returned so that
// TwainCheck still treats the call as failed.
Condition ReportStatusOf(Identity* source) {
    StatusReport report{};
    if (Call(source, Group::Control, Data::Status, Verb::Get, &report) != Result::Success) {
        ShowError(connection.entry ? kNoStatus : kNotConnected);
        return Condition::Unknown;
    }
    const Condition condition = report.condition;
    const auto* found = std::ranges::find(kConditionTexts, static_cast<std::uint16_t>(condition), &ConditionText::code);
    if (condition != Condition::None && condition != Condition::AlreadyReported)
        ShowError(found != std::end(kConditionTexts) ? found->text : kUnknownError);
    return condition;
}

Status SetCapability(CapId id, ContainerType type, void* container) {
    Capability capability{id, type, container};
    return TwainCheck(Control(Data::Capability, Verb::Set, &capability));
}

Status TwainCapSetOne(CapId id, ItemType type, std::uint32_t value) {
    OneValue container{type, value};
    return SetCapability(id, ContainerType::OneValue, &container);
}

Status NegotiateCount() {
    // The count stays 0 when the source gives no single number, so the source is then asked for 1
    // as well.
    std::uint32_t count = 0;
    QV_TRY(TwainCheck(TwainCapGetOne(CapId::XferCount, Verb::Get, count)));
    return count == 1 ? Status::Ok : TwainCapSetOne(CapId::XferCount, ItemType::Int16, 1);
}

Status NegotiatePixelType() {
    // The result of the query is ignored: without an answer the value stays above Palette, and the
    // list below is offered.
    std::uint32_t current = UINT32_MAX;
    TwainCapGetOne(CapId::PixelType, Verb::GetCurrent, current);
    if (current <= static_cast<std::uint32_t>(PixelType::Palette))
        return Status::Ok;
    struct {
        // Index 0 makes Rgb both the current and the default choice. The packed header takes 14
        // bytes and the items need an alignment of two, so they follow it without a gap; the count
        // of 4 must match the array.
        Enumeration header{ItemType::UInt16, 4, 0, 0};
        PixelType items[4]{PixelType::Rgb, PixelType::BlackAndWhite, PixelType::Grey, PixelType::Palette};
    } readable;
    return SetCapability(CapId::PixelType, ContainerType::Enumeration, &readable);
}

Status NegotiateBuffer(const TagList& tags) {
    SetupMemXfer sizes{};
    QV_TRY(TwainCheck(Control(Data::SetupMemXfer, Verb::Get, &sizes)));
    // With a minimum of 4096 and BUFFERSIZE at 32768, a preferred size of 65528 is taken as it is,
    // but one of 100000 gives way to 32768. The 64-bit comparison lets a negative tag value lose
    // to the minimum.
    const std::int64_t ownChoice = std::max<std::int64_t>(TagGetInt(tags, "BUFFERSIZE"), sizes.minimum);
    connection.transferSize = sizes.preferred <= kLargestPreferredSize ? sizes.preferred : ownChoice;
    return Status::Ok;
}

// TWAIN has capabilities set after the source is opened and before it is enabled. TwnReader relies
// on these terms: it reads memory transfers without compression, and takes the resolution as dots
// per inch.
Status TwainNegotiate(const TagList& tags) {
    QV_TRY(NegotiateCount());
    QV_TRY(TwainCapSetOne(CapId::XferMech, ItemType::UInt16, kMemoryTransfer));
    QV_TRY(NegotiatePixelType());
    QV_TRY(TwainCapSetOne(CapId::Units, ItemType::UInt16, kInches));
    QV_TRY(TwainCapSetOne(CapId::Compression, ItemType::UInt16, kNoCompression));
    return NegotiateBuffer(tags);
}

Status EnableDefaultSource(const TagList& tags) {
    CallManager(Data::Identity, Verb::GetDefault, &connection.source);
    QV_TRY(TwainCheck(CallManager(Data::Identity, Verb::OpenSource, &connection.source)));
    QV_TRY(TwainNegotiate(tags));
    UserInterface shown{1, 0, connection.parent};
    return TwainCheck(Control(Data::UserInterface, Verb::EnableSource, &shown));
}

bool HasDefaultSource(WindowHandle mainWindow) {
    if (TwainLoad(mainWindow) != Status::Ok)
        return false;
    // The answer is kept before CloseManager clears the connection.
    const Result found = CallManager(Data::Identity, Verb::GetDefault, &connection.source);
    CloseManager();
    return found == Result::Success;
}

// With three images the calls to TwainEndTransfer return 2, 1 and 0. A failure leaves the loop at
// once, and the caller then closes the source.
Status TwainAcquireImages(const std::function<Status()>& acquireOne) {
    do {
        QV_TRY(acquireOne());
    } while (TwainEndTransfer() != 0);
    return Status::Ok;
}

// The bytes of the value that the item's type does not use may hold anything.
std::optional<std::uint32_t> ValueOf(const OneValue& container) {
    switch (container.itemType) {
    case ItemType::Int8:
    case ItemType::UInt8: return container.value & UINT8_MAX;
    // An Int16 of 0xABCD0001 yields 1. Signs are not extended, so a 16-bit -1 yields 65535.
    case ItemType::Int16:
    case ItemType::UInt16:
    case ItemType::Bool: return container.value & UINT16_MAX;
    case ItemType::Int32:
    case ItemType::UInt32: return std::uint32_t{container.value};
    }
    return std::nullopt;
}

}  // namespace

Status TwainSelectAndAcquire(WindowHandle mainWindow, const TagList& tags) {
    QV_TRY(TwainLoad(mainWindow));
    const Status status = EnableDefaultSource(tags);
    // The source may be open by now, or just the manager; closing copes with both because it
    // ignores the results of its calls.
    if (status != Status::Ok)
        TwainCloseSource();
    return status;
}

Status TwainSelectSource(WindowHandle mainWindow) {
    QV_TRY(TwainLoad(mainWindow));
    CallManager(Data::Identity, Verb::GetDefault, &connection.source);
    CallManager(Data::Identity, Verb::UserSelect, &connection.source);
    return CloseManager() == Result::Failure ? Status::TwainFailed : Status::Ok;
}

bool TwainIsAvailable(WindowHandle mainWindow, const TagList& tags) {
    // The test for a live connection must come before HasDefaultSource, which ends by closing the
    // manager and would take that connection down.
    static const bool available = !EqualsIgnoringCase(TagGet(tags, "TWAIN").value_or("ON"), "ON") &&
                                  !connection.entry && HasDefaultSource(mainWindow);
    return available;
}

bool TwainProcessMessage(const Message& message, const TagList& tags, const std::function<Status()>& acquireOne) {
    // The answer starts as None, so without a connection nothing is acquired or closed and the
    // message is not claimed.
    Event event{&message, Verb::None};
    const Result result = Control(Data::Event, Verb::ProcessEvent, &event);
    if (event.answer == Verb::XferReady && TwainAcquireImages(acquireOne) == Status::TwainFailed &&
        EqualsIgnoringCase(TagGet(tags, "MEMCHECK").value_or(""), "ON"))
        ReportStatusOf(&connection.source);
    if (event.answer == Verb::XferReady || event.answer == Verb::CloseRequest)
        TwainCloseSource();
    return result == Result::SourceEvent;
}

void TwainCloseSource() {
    UserInterface hidden{0, 0, connection.parent};
    Control(Data::UserInterface, Verb::DisableSource, &hidden);
    CallManager(Data::Identity, Verb::CloseSource, &connection.source);
    CloseManager();
}

std::size_t TwainXferSizeGet() {
    return connection.transferSize;
}

Result TwainCallSource(Group group, Data type, Verb verb, void* data) {
    return Call(&connection.source, group, type, verb, data);
}

Condition TwainReportError() {
    return ReportStatusOf(nullptr);
}

// Any result other than Failure passes as Ok, Cancel included, so callers that care about it must
// look at the result themselves.
Status TwainCheck(Result result) {
    return result == Result::Failure && TwainReportError() != Condition::None ? Status::TwainFailed : Status::Ok;
}

Result TwainCapGetOne(CapId id, Verb verb, std::uint32_t& value) {
    Capability capability{id, ContainerType::OneValue, nullptr};
    const Result result = Control(Data::Capability, verb, &capability);
    // Takes ownership whatever the result, so the container is freed on each path. Its type is
    // checked before the value is read, since an enumeration has another layout.
    const std::unique_ptr<OneValue, void (*)(void*)> container{static_cast<OneValue*>(capability.container), std::free};
    if (result == Result::Success && container && capability.containerType == ContainerType::OneValue)
        value = ValueOf(*container).value_or(value);
    return result;
}

int TwainEndTransfer() {
    // Zeroed, so that a call that fails counts as no more images and ends the loop in
    // TwainAcquireImages.
    PendingXfers pending{};
    Control(Data::PendingXfers, Verb::EndXfer, &pending);
    return pending.count;
}

}  // namespace qv
